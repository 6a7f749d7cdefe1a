#pragma once
// What the send-controller tests share: the screen's controls as recorders and a controller of the
// month's package on the test database, entity 1 found and the month chosen.
#include "reporting/contabil/EnviaRegistrosContabeis.h"
#include "tests/reporting_contabil/AmbienteContabil.h"
#include "tests/support/ProgressoTeste.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <deque>

namespace contabil_teste {

// A memo that keeps every line added; `aoAdicionar` sees each line as it arrives (on the run's
// thread), so a test can change the court's answers or stop the run between parts.
class MemoTeste : public IMemo {
public:
    QStringList linhas;
    std::function<void(const QString&)> aoAdicionar;
    void Clear() override { linhas.clear(); }
    void AddLine(const QString& l) override
    {
        for (const QString& parte : l.split(u'\r')) {
            linhas.append(parte);
            if (aoAdicionar)
                aoAdicionar(parte);
        }
    }
    QString Text() const override { return linhas.join(QStringLiteral("\r\n")); }
    void SetText(const QString& t) override { linhas = t.split(u'\r'); }
    bool Contem(const QString& l) const { return linhas.contains(l); }
};

class MensagensTeste : public IMensagens {
public:
    QStringList textos;
    QStringList perguntas;
    bool resposta = true;
    void Mensagem(const QString& t, TTipoMensagem) override { textos.append(t); }
    bool Pergunta(const QString& t) override
    {
        perguntas.append(t);
        return resposta;
    }
};

class MotivoTeste : public IMotivo {
public:
    std::deque<std::optional<QString>> respostas;
    QStringList titulos;
    std::optional<QString> PedeMotivo(const QString& titulo, int) override
    {
        titulos.append(titulo);
        if (respostas.empty())
            return std::nullopt;
        auto r = respostas.front();
        respostas.pop_front();
        return r;
    }
};

class AguardeTeste : public IAguarde {
public:
    QStringList titulos;
    int visivel = 0;
    void Mostra(const QString& t) override
    {
        titulos.append(t);
        ++visivel;
    }
    void Esconde() override { --visivel; }
};

// The court's paths of the package in an exercise year.
inline QString CaminhoPacote(int ano, const QString& operacao)
{
    return ano > 2025 ? QStringLiteral("/v2/registroscontabeis/municipais/") + operacao
                      : QStringLiteral("/registroscontabeis/") + operacao;
}

class AmbienteControle {
public:
    explicit AmbienteControle(DbMode mode)
        : amb(mode)
    {
        c = NovoControle();
    }

    std::unique_ptr<TEnviaRegistrosContabeis> NovoControle()
    {
        auto n = std::make_unique<TEnviaRegistrosContabeis>(amb.cnx.get(), amb.cadcli.get());
        Liga(*n);
        return n;
    }
    void Liga(TEnviaRegistrosContabeis& n)
    {
        n.FMEMOLog = &log;
        n.FMEMOJson = &json;
        n.FProgresso = &barra;
        n.FlblProgresso = &rotulo;
        n.FMensagens = &mensagens;
        n.FMotivoDescricao = &motivo;
        n.FAguarde = &aguarde;
        n.FPCASP = amb.pcasp.get();
    }

    // The entity and month chosen on the screen, and the send row ticked.
    void Escolhe(TEnviaRegistrosContabeis& n, int mes, const QString& empresa = QStringLiteral("1"))
    {
        n.FEmpresa = empresa;
        ASSERT_TRUE(n.LocalizaEmpresa(empresa).has_value());
        n.FMes = mes;
        n.AbreStatus();
    }
    void Marca(TStatusPacote& status, const QString& valor = QStringLiteral("S"))
    {
        ASSERT_FALSE(status.IsEmpty());
        status.First();
        status.Edit();
        status.FieldByName(QStringLiteral("ENVIAR")).SetAsString(valor);
        status.Post();
    }
    bool Envia(TEnviaRegistrosContabeis& n, int mes)
    {
        Escolhe(n, mes);
        Marca(*n.qryEnvio);
        return n.EnviaRegistros(TEnviaRegistrosContabeis::tsEnvia);
    }

    // The part posts of the package and the entries each carried.
    QList<CourtRequest> Partes(int ano = 2025) const { return amb.court.requestsTo(CaminhoPacote(ano, QStringLiteral("enviarParcial"))); }
    static QJsonArray Corpo(const CourtRequest& r) { return QJsonDocument::fromJson(r.body).array(); }
    static int Lancamentos(const CourtRequest& r)
    {
        return Corpo(r).at(0).toObject().value(QStringLiteral("lancamentosContabeis")).toArray().size();
    }
    // Protocol rows of the month's parts: TABELA -> ENVIOU.
    std::map<QString, QString> LinhasPartes()
    {
        std::map<QString, QString> r;
        for (const Row& l : amb.cnx->selectAll(QStringLiteral("SELECT TABELA, ENVIOU FROM TCE_PROTOCOLO "
                                                              "WHERE TABELA LIKE 'CONTABIL_PARTE_%'")))
            r[dbvalue::toString(l.value(QStringLiteral("TABELA")))] = dbvalue::toString(l.value(QStringLiteral("ENVIOU")));
        return r;
    }
    QString ChaveGuardada(const QString& periodoMes = QStringLiteral("03"))
    {
        return amb.Valor(QStringLiteral("SELECT RETORNO_CHAVEPACOTE FROM TCE_PROTOCOLO WHERE TABELA = 'CHAVE_CONTABIL' "
                                        "AND TIPO2 = :M"),
                         {{QStringLiteral("M"), periodoMes}});
    }

    Ambiente amb;
    MemoTeste log;
    MemoTeste json;
    BarraTeste barra;
    RotuloTeste rotulo;
    MensagensTeste mensagens;
    MotivoTeste motivo;
    AguardeTeste aguarde;
    std::unique_ptr<TEnviaRegistrosContabeis> c;
};

} // namespace contabil_teste
