#pragma once
// What the legal-acts tests share: an installation with the court's base URLs and the
// representative, an accounting database made from the legal-acts fixtures, the court double, a
// controller on the test database with the screen's controls as recorders, and a builder of test
// registered under the names of the real ones, so that every run can go end to end before (and
// independently of) the builders of the two families.
#include "data/CadCli.h"
#include "data/Instalacao.h"
#include "data/Tdm.h"
#include "reporting/atos/BuildersAtos.h"
#include "reporting/atos/DmAtosJuridicos.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "tests/doubles/court/CourtDouble.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/ProgressoTeste.h"
#include "tests/support/TelaTeste.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <stdexcept>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace atos_teste {

inline const QString kRepresentante = QStringLiteral("12345678000199");
inline const QString kSenhaRepresentante = QStringLiteral("Repr3sent@nte");
inline const QString kCodigoUg = QStringLiteral("0101");
inline const QString kToken = QStringLiteral("amb-prod-0101");
inline const QString kCaminhoTeste = QStringLiteral("/atosjuridicos/teste/enviar");

// A builder of test: the document holds the record filter and the settings the run gave; records
// named in `recusados` fail validation with a message, records in `excecoes` raise; the receipt is
// the ledger's rule of its kind (the works situation keys on the entity, year and month; an
// accreditation on the supplier of its code).
class TBuilderTeste : public TEtalvorJsonPadrao {
public:
    TBuilderTeste(Connection* c, TCadCli* cli, TFluxoZOMP* f, QString tipo)
        : TEtalvorJsonPadrao(c, cli, f)
        , FTipo(std::move(tipo))
    {
    }
    inline static std::set<QString> recusados;
    inline static std::set<QString> excecoes;

    bool FAteModalidade = false;
    bool FDesdobro = false;
    bool FCredenciamento = false;
    bool FApostilamento = false;
    QString FCodif;

    QString GetURI() override { return kCaminhoTeste; }
    bool MontaJson(int aEntidade, const QString& aFiltro, QStringList& aMensagens, Json::Value& aJson) override
    {
        if (excecoes.count(aFiltro))
            throw std::runtime_error(("falha de leitura " + aFiltro).toStdString());
        if (recusados.count(aFiltro)) {
            aMensagens << QStringLiteral("\rRegistro %1 recusado").arg(aFiltro);
            return false;
        }
        FChave = aFiltro;
        FEntidade = aEntidade;
        aJson["tipo"] = Json::Text(FTipo);
        aJson["filtro"] = Json::Text(aFiltro);
        aJson["codif"] = Json::Text(FCodif);
        aJson["credenciamento"] = Json::Text(FCredenciamento ? QStringLiteral("S") : QStringLiteral("N"));
        aJson["apostilamento"] = Json::Text(FApostilamento ? QStringLiteral("S") : QStringLiteral("N"));
        aJson["ateModalidade"] = Json::Text(FAteModalidade ? QStringLiteral("S") : QStringLiteral("N"));
        return true;
    }
    void GravaProtocolo() override
    {
        const TTipoProtocolo& tipo = *TipoProtocolo(FTipo);
        TReciboProtocolo r;
        r.Chave = FChave;
        r.Empresa = FEntidade;
        r.CodigoRegistro = FCodigoRegistroETalvor;
        r.IdRemessa = FIDRemessaETalvor;
        r.Usuario = FZomp_Usuario;
        r.Homologa = FHomologa;
        if (tipo.Tabela == u"CADOBRA_SITUACAO") {
            r.Chave = QString::number(FEntidade);
            r.Tipo1 = FChave.left(4);
            r.Tipo2 = FChave.mid(4);
        }
        if (tipo.Fornecedor)
            r.Desfor = dbvalue::toInt64(
                Conexao()->selectOne(QStringLiteral("SELECT FK_DESFOR FROM PROLICS WHERE NUMLIC = :N AND CODIF = :C"),
                                     {{QStringLiteral("N"), FChave}, {QStringLiteral("C"), FCodif}})
                    .values.at(0));
        TProtocoloTCE(*Conexao()).GravaRecibo(tipo, r);
    }

private:
    QString FTipo;
    int FEntidade = 0;
};

#define VM_BUILDER_TESTE(Classe, Tipo)                                                                       \
    struct Classe : TBuilderTeste {                                                                          \
        Classe(Connection* c, TCadCli* cli, TFluxoZOMP* f) : TBuilderTeste(c, cli, f, QStringLiteral(Tipo)) {} \
    }
VM_BUILDER_TESTE(TesteOcorrencia, "Ocorrência Licitação");
VM_BUILDER_TESTE(TesteHomologacao, "Homologação de Licitação");
VM_BUILDER_TESTE(TesteCompraDireta, "Compras Diretas: Dispensa/Inexigibilidade(Credenciamento)");
VM_BUILDER_TESTE(TesteSituacaoObra, "Situação da Obra ou Serviço de Engenharia");
VM_BUILDER_TESTE(TesteContratoAditamento, "Aditamentos do Contrato");
#undef VM_BUILDER_TESTE

// Registers the builders of test over whatever the families registered.
inline void RegistraBuildersTeste()
{
    RegistraBuildersAtos();
    RegistraBuilderAtos(QStringLiteral("TEtalvorJsonOcorrencia"),
                        FabricaBuilderAtos<TesteOcorrencia>(QStringLiteral("TEtalvorJsonOcorrencia")));
    RegistraBuilderAtos(QStringLiteral("TEtalvorJsonHomologacaoLicitacao"),
                        FabricaBuilderAtos<TesteHomologacao>(QStringLiteral("TEtalvorJsonHomologacaoLicitacao")));
    RegistraBuilderAtos(QStringLiteral("TEtalvorJsonCompraDireta"),
                        FabricaBuilderAtos<TesteCompraDireta>(QStringLiteral("TEtalvorJsonCompraDireta")));
    RegistraBuilderAtos(QStringLiteral("TEtalvorJsonSituacaoObra"),
                        FabricaBuilderAtos<TesteSituacaoObra>(QStringLiteral("TEtalvorJsonSituacaoObra")));
    RegistraBuilderAtos(QStringLiteral("TEtalvorJsonContratoAditamento"),
                        FabricaBuilderAtos<TesteContratoAditamento>(QStringLiteral("TEtalvorJsonContratoAditamento")));
}

inline QStringList ScriptsAtos()
{
    return {QStringLiteral("schema/core.sql"),     QStringLiteral("schema/fd.sql"),
            QStringLiteral("schema/log.sql"),      QStringLiteral("schema/protocolo.sql"),
            QStringLiteral("schema/pipeline.sql"), QStringLiteral("schema/entidades.sql"),
            QStringLiteral("schema/atos.sql"),     QStringLiteral("data/core.sql"),
            QStringLiteral("data/atos.sql")};
}

class AmbienteAtos {
public:
    explicit AmbienteAtos(DbMode mode)
        : db(mode, ScriptsAtos())
    {
        TZOMPEtalvorRequest::SetPausa([](int) {});
        court.setRepresentante(kRepresentante, kSenhaRepresentante);
        court.addEntidade(kCodigoUg, kToken);
        court.start();
        inst.escreveIni(QStringLiteral("[ZOMP]\nano=2025\nSO_Servidor=LINUX\nCaminho_Base_Dados=") + inst.pasta()
                        + QStringLiteral("ZOMP_8/\n[ETALVOR_CONFIG]\nWebServiceProducao=") + court.baseUrl()
                        + QStringLiteral("\nWebServiceHomologacao=") + court.baseUrl() + QStringLiteral("/homolog\n"));
        Instalacao::Grava(QStringLiteral("RepresentanteUsuario"), kRepresentante, false);
        Instalacao::Grava(QStringLiteral("RepresentanteSenha"), kSenhaRepresentante, true);
        InstalaConfiguracaoEtalvor();
        cnx = db.connect();
        cnx->execute(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = :C, TOKEN_TCE = :T WHERE EMPRESA = 1"),
                     {{QStringLiteral("C"), kCodigoUg}, {QStringLiteral("T"), kToken}});
        cnx->execute(QStringLiteral("UPDATE CADCLI SET MEXER = '2025'"));
        cadcli = std::make_unique<TCadCli>(cnx.get(), -1);
        ZOMP_Usuario = QStringLiteral("MARIA");
        RegistraBuildersTeste();
        TBuilderTeste::recusados.clear();
        TBuilderTeste::excecoes.clear();
        dm = std::make_unique<TDmAtosJuridicos>(cnx.get(), cadcli.get());
        Liga(*dm);
    }
    ~AmbienteAtos()
    {
        dm.reset();
        ZOMP_Usuario.clear();
        TZOMPEtalvorRequest::SetConfiguracao({});
        TZOMPEtalvorRequest::SetPausa({});
    }
    AmbienteAtos(const AmbienteAtos&) = delete;
    AmbienteAtos& operator=(const AmbienteAtos&) = delete;

    void Liga(TDmAtosJuridicos& c)
    {
        c.FEmpresa = QStringLiteral("1");
        c.FPageControl = &abas;
        c.FMEMOLog = &log;
        c.FMEMOJson = &json;
        c.FProgresso = &barra;
        c.FlblProgresso = &rotulo;
        c.FMensagens = &mensagens;
        c.FMotivoDescricao = &motivo;
    }

    // Opens a kind query for entity 1 as the selection dialog does.
    void Abre(TFDQuery& q, int empresa = 1)
    {
        q.Close();
        q.ClearFilter();
        q.ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(empresa);
        q.Open();
    }
    // Ticks (or unticks) records of a kind query as the selection dialog does: the row of each key
    // gets `valor` in `coluna` and is posted.
    void Marca(TFDQuery& q, const QString& campoChave, const QList<qint64>& chaves,
               const QString& coluna = QStringLiteral("ENVIAR"), const QString& valor = QStringLiteral("S"))
    {
        Abre(q);
        for (qint64 k : chaves) {
            ASSERT_TRUE(q.Locate({campoChave}, {k})) << campoChave.toStdString() << " " << k;
            q.Edit();
            q.FieldByName(coluna).SetAsString(valor);
            q.Post();
        }
    }
    // The values of a column over the rows of an open data set, in order.
    static QStringList Coluna(DataSet& d, const QString& coluna)
    {
        QStringList r;
        for (d.First(); !d.Eof(); d.Next())
            r << d.FieldByName(coluna).AsString();
        return r;
    }
    // Ticks kinds of a kind list by caption.
    static void MarcaTipos(DataSet& lista, const QStringList& tipos)
    {
        for (lista.First(); !lista.Eof(); lista.Next()) {
            if (!tipos.contains(lista.FieldByName(QStringLiteral("TIPO")).AsString()))
                continue;
            lista.Edit();
            lista.FieldByName(QStringLiteral("ENVIAR")).SetAsString(QStringLiteral("S"));
            lista.Post();
        }
    }

    // The protocol rows of a record with their columns, in key order.
    std::vector<Row> Protocolos(const QString& tabela, const QString& chave)
    {
        return cnx->selectAll(QStringLiteral("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C "
                                             "ORDER BY PK_TCE_PROTOCOLO"),
                              {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}});
    }
    // A column of the first protocol row of (TABELA, CHAVE, TIPO1, TIPO2); "-" without a row.
    QString Protocolo(const QString& tabela, const QString& chave, const QString& tipo1, const QString& tipo2,
                      const QString& coluna)
    {
        const Row r = cnx->selectOne(
            QStringLiteral("SELECT %1 FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C AND COALESCE(TIPO1, '') = :T1 "
                           "AND COALESCE(TIPO2, '') = :T2 ORDER BY PK_TCE_PROTOCOLO")
                .arg(coluna),
            {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}, {QStringLiteral("T1"), tipo1},
             {QStringLiteral("T2"), tipo2}});
        return r.isEmpty() ? QStringLiteral("-") : dbvalue::toString(r.values.at(0));
    }
    QList<CourtRequest> Postados(const QString& caminho) const { return court.requestsTo(caminho); }

    InstalacaoTeste inst;
    TestDatabase db;
    CourtDouble court;
    std::unique_ptr<Connection> cnx;
    std::unique_ptr<TCadCli> cadcli;
    AbasTeste abas;
    MemoTeste log;
    MemoTeste json;
    BarraTeste barra;
    RotuloTeste rotulo;
    MensagensTeste mensagens;
    MotivoTeste motivo;
    std::unique_ptr<TDmAtosJuridicos> dm;
};

} // namespace atos_teste
