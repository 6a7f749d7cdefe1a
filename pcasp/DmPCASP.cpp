/*
 * Holds what one session of the rules engine works with: borrowed connections, the rules service,
 * a cached client row and two editable datasets. DefineSessao, normally reached through
 * CriaServicoPCASP, has to come first, because the lazy queries and the checks are built on the
 * connections it records; Libera undoes this. The checks learn state and exercise through
 * CampoCliente, then query the main or the plan connection.
 */
#include "pcasp/DmPCASP.h"

#include "pcasp/PCASPTexto.h"
#include "platform/rtl/Strings.h"
#include "pcasp/contacorrente/CamposContaCorrente.h"
#include "pcasp/TCE_verifica.h"
#include "pcasp/TPCASP.h"
#include "pcasp/TPCASPDataZOMP.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QDebug>

namespace {

const QString kQuebra = QStringLiteral("\n");

} // namespace

TdmPCASP::TdmPCASP() = default;

TdmPCASP::~TdmPCASP()
{
    Libera();
}

// The reason kept by a failed CriaServicoPCASP is appended to the message, so the first use shows
// the original cause. Do not keep the reference beyond Libera or a new CriaServicoPCASP, which
// both reset PCASP_OBJ.
IPCASP& TdmPCASP::ServicoPCASP()
{
    if (!PCASP_OBJ) {
        QString msg = QStringLiteral("O serviço PCASP não está disponível nesta sessão.");
        if (!ErroServico.isEmpty())
            msg += u' ' + ErroServico;
        throw EPCASP(msg);
    }
    return *PCASP_OBJ;
}

void TdmPCASP::DefineSessao(Connection* conexao, Connection* conexaoPCASP, int db)
{
    m_conexao = conexao;
    m_conexaoPCASP = conexaoPCASP;
    m_db = db;
    // The cached row was read with the former connection and database number; the next
    // CampoCliente reads it again for the new session.
    FechaCliente();
}

QString TdmPCASP::FiltraDB(const QString& Alias, const QString& TpFiltro) const
{
    return FiltraDBTexto(m_db, Alias, TpFiltro);
}

Connection& TdmPCASP::ConexaoPrincipal() const
{
    if (!m_conexao)
        throw EPCASP(QStringLiteral("O módulo PCASP não tem conexão com o banco de dados do exercício."));
    return *m_conexao;
}

Connection& TdmPCASP::ConexaoPlano() const
{
    if (!m_conexaoPCASP)
        throw EPCASP(QStringLiteral("O módulo PCASP não tem conexão com o banco de dados do plano de contas (TCE_PCASP.FDB)."));
    return *m_conexaoPCASP;
}

QString TdmPCASP::CampoCliente(const QString& campo)
{
    // One query serves all columns until FechaCliente, so later changes to cadcli are not seen
    // before that. An empty result is cached too, while a query that throws leaves the cache unset
    // and the next call tries again.
    if (!m_cliente)
        m_cliente = std::make_unique<Row>(
            ConexaoPrincipal().selectOne(QStringLiteral("select * from cadcli") + FiltraDB(QString(), QStringLiteral("WHERE"))));
    const int i = m_cliente->indexOf(campo);
    return i < 0 ? QString() : dbvalue::toString(m_cliente->values.at(static_cast<size_t>(i)));
}

void TdmPCASP::FechaCliente()
{
    m_cliente.reset();
}

void TdmPCASP::MostraMensagem(const QString& texto, TipoMensagemPCASP tipo)
{
    if (Mensagem)
        Mensagem(texto, tipo);
    else
        qWarning().noquote() << texto;
}

// Decides by state in a fixed order. MT looks only at the client row and so works without the
// parameter hook; elsewhere the HABIL_FONRO parameter wins over the state list. PI in 2019 gives
// false unless the parameter is "S"; in 2020 it gives true either way.
bool TdmPCASP::Usa_Fonro()
{
    const QString est = CampoCliente(QStringLiteral("EST")).toUpper();
    const QString mexer = CampoCliente(QStringLiteral("MEXER"));
    if (est == QLatin1String("MT"))
        return CampoCliente(QStringLiteral("PCASP")) == QLatin1String("S") || mexer == QLatin1String("2013");
    if (!RetornaParametro)
        throw EPCASP(QStringLiteral("A consulta de parâmetros do cliente não foi configurada no módulo PCASP."));
    if (RetornaParametro(QStringLiteral("CONTAS"), QStringLiteral("HABIL_FONRO")) == QLatin1String("S"))
        return true;
    if (est == QLatin1String("RO") || est == QLatin1String("PA") || est == QLatin1String("RS"))
        return true;
    if (est == QLatin1String("SE") || est == QLatin1String("CE"))
        return true;
    if (est == QLatin1String("PI"))
        return contacorrente::ExercicioInteiro(mexer) >= 2020;
    if (est == QLatin1String("PE"))
        return contacorrente::ExercicioInteiro(mexer) >= 2021;
    if (est == QLatin1String("AL"))
        return contacorrente::ExercicioInteiro(mexer) >= 2022;
    if (est == QLatin1String("MG"))
        return contacorrente::ExercicioInteiro(mexer) >= 2023;
    return false;
}

// True needs state MT, level "M" in the client row and a budget line that has an allocation or is
// marked "OR". A null dotac counts as 0, so such a line answers true with credito "OR" and false
// with another value.
bool TdmPCASP::AtivaNivelDetalha(const QString& varFicha)
{
    if (CampoCliente(QStringLiteral("EST")).toUpper() != QLatin1String("MT"))
        return false;
    Connection& c = ConexaoPrincipal();
    const Row nivel = c.selectOne(QStringLiteral("SELECT TCEMT_NIVELDETALHA as nivel FROM CADCLI ")
                                  + FiltraDB(QString(), QStringLiteral("WHERE")));
    const Row ficha = c.selectOne(QStringLiteral("SELECT Coalesce(dotac, 0) dotac, credito FROM desdis where ficha = ")
                                  + QuotedStr(varFicha) + u' ' + FiltraDB(QString(), QStringLiteral("AND")));
    if (nivel.isEmpty() || dbvalue::toString(nivel.value(QStringLiteral("NIVEL"))) != QLatin1String("M"))
        return false;
    if (ficha.isEmpty())
        return true; // no budget line: its allocation reads as not "0"
    const QVariant dotac = ficha.value(QStringLiteral("DOTAC"));
    return !dbvalue::toDecimal(dotac).isZero()
           || dbvalue::toString(ficha.value(QStringLiteral("CREDITO"))) == QLatin1String("OR");
}

bool TdmPCASP::TABDEF_OK_PCASP(bool MSG)
{
    const Row script = ConexaoPrincipal().selectOne(QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
    const qint64 nroScript = script.isEmpty() ? 0 : dbvalue::toInt64(script.value(QStringLiteral("NROSCRIPT")));
    // A VERSAO table without rows counts as script 0 and fails. Script 18617 is refused and 18618
    // is the first accepted; the message spells out that number, so limit and text must change
    // together.
    if (nroScript <= 18617) {
        if (MSG)
            MostraMensagem(QStringLiteral("Para utilizar essa versão do contas será necessário ATUALIZAR O TABDEF no mínimo para o script ")
                               + QStringLiteral("18618") + QStringLiteral(" !") + kQuebra
                               + QStringLiteral("O script atual do seu banco de dados é ") + QString::number(nroScript)
                               + QStringLiteral(".") + kQuebra + QStringLiteral("O módulo será finalizado."),
                           TipoMensagemPCASP::Aviso);
        return false;
    }
    if (!Usa_PCASP())
        return true;

    Connection& plano = ConexaoPlano();
    bool resultado = true;
    try {
        // Closing first makes the open start a fresh connection instead of reusing one left open.
        // Both the normal and the error path close it again.
        plano.close();
        plano.open();
        const Row versao = plano.selectOne(QStringLiteral("select * from versao"));
        const qint64 nroVersao = versao.isEmpty() ? 0 : dbvalue::toInt64(versao.value(QStringLiteral("NROVERSAO")));
        if (nroVersao <= 2622) {
            resultado = false;
            if (MSG)
                MostraMensagem(QStringLiteral("Para utilizar esse módulo! É necessário ATUALIZAR OS \"Eventos Contábeis\" no mínimo para a Versão 8.21.0.")
                                   + QStringLiteral("2623") + QStringLiteral(" !") + kQuebra
                                   + QStringLiteral("A versão atual é 8.21.0.") + QString::number(nroVersao)
                                   + QStringLiteral(".") + kQuebra + QStringLiteral("O módulo será finalizado!"),
                               TipoMensagemPCASP::Aviso);
        }
        plano.close();
    } catch (const std::exception&) {
        try {
            plano.close();
        } catch (const std::exception&) {
        }
        MostraMensagem(QStringLiteral("Para utilizar a versão desse módulo! É necessário ATUALIZAR O \"Eventos Contábeis\" no mínimo para a Versão 8.21.0. ")
                           + QStringLiteral("2623") + QStringLiteral(" !") + kQuebra + QStringLiteral("O módulo será finalizado!"),
                       TipoMensagemPCASP::Informacao);
        return false;
    }
    return resultado;
}

// Looks a revenue or expense code up in the plan database. Tipo selects the table and tpfiltro the
// column; unknown combinations and blank codes give an empty text. The plan connection is closed
// at the start and at the end, so a caller must not hold a query open on it.
QString TdmPCASP::RETORNA_FILTRO_PCASP(const QString& Tipo, const QString& tpfiltro, const QString& Codigo,
                                       const QString& _FichaReceitaDedutora)
{
    QString resultado;
    // Kept as a plain pointer outside the try, so the closing step at the end can run even after
    // the service lookup or ConexaoPlano has thrown.
    Connection* plano = m_conexaoPCASP;
    try {
        IPCASP& pcasp = ServicoPCASP();
        Connection& c = ConexaoPlano();
        c.close();

        const int niveis = pcasp.GetNiveisReceita();
        // Number of digits tabreceita is searched by. With the 2018 nature and 9 levels it is 10,
        // so "1321.04.00.00.00" loses its dots and is cut to "1321040000"; the older nature keeps
        // 12 for 9 levels. Level counts not listed keep 8.
        int tamanho = 8;
        if (pcasp.UtilizaNaturezaReceita2018()) {
            if (niveis == 11)
                tamanho = 14;
            else if (niveis == 10)
                tamanho = 12;
            else if (niveis == 9)
                tamanho = 10;
        } else {
            if (niveis == 11)
                tamanho = 16;
            else if (niveis == 10)
                tamanho = 14;
            else if (niveis == 9)
                tamanho = 12;
            else if (niveis == 8)
                tamanho = 10;
        }

        c.open();
        const QString mexer = CampoCliente(QStringLiteral("MEXER"));
        auto texto = [](const Row& r, const char* campo) {
            const int i = r.indexOf(QLatin1String(campo));
            return i < 0 ? QString() : dbvalue::toString(r.values.at(static_cast<size_t>(i)));
        };
        auto emBranco = [](const QString& s) { return s.trimmed().isEmpty(); };

        if (Tipo == QLatin1String("R") && !emBranco(Codigo)) {
            QString codigo = Codigo;
            codigo.remove(u'.');
            codigo = codigo.left(tamanho);
            const Row r = c.selectOne(QStringLiteral("select * from tabreceita where codre = ") + QuotedStr(codigo)
                                      + QStringLiteral(" and uf = ") + QuotedStr(pcasp.GetUFReceita())
                                      + QStringLiteral(" and ano = ") + QuotedStr(mexer) + u' ');
            if (tpfiltro == QLatin1String("V")) {
                // This fixed account does not depend on the row found. Codigo is tested as passed,
                // with its dot: "1321.04" matches, "132104" does not.
                if (contacorrente::ExercicioInteiro(mexer) >= 2023 && Codigo.startsWith(QLatin1String("1321.04"))
                    && _FichaReceitaDedutora.startsWith(QLatin1String("9910")))
                    resultado = QStringLiteral(" /*CONTA*/ LIKE '46511%' ");
                else if (!emBranco(texto(r, "FILTRO_VARIACAO")))
                    resultado = texto(r, "FILTRO_VARIACAO");
                else if (!emBranco(texto(r, "CONTA_VARIACAO")))
                    resultado = QStringLiteral("/*CONTA*/ LIKE ") + QuotedStr(texto(r, "CONTA_VARIACAO")) + u' ';
            } else if (tpfiltro == QLatin1String("C")) {
                if (!emBranco(texto(r, "FILTRO_COMPETEN")))
                    resultado = texto(r, "FILTRO_COMPETEN");
                else if (!emBranco(texto(r, "CONTA_COMPETEN")))
                    resultado = QStringLiteral("/*CONTA*/ LIKE ") + QuotedStr(texto(r, "CONTA_COMPETEN")) + u' ';
            }
        }

        if (Tipo == QLatin1String("D") && !emBranco(Codigo)) {
            QString codigo = Codigo;
            codigo.remove(u'.');
            // With none of these systems in use the last two digits are zeroed before the search:
            // "3.3.90.30.01.05" becomes "3390300105" and then "3390300100". Otherwise the full
            // code is searched.
            if (!(Usa_SIGAP() || Usa_SIMAM() || Usa_SICAP() || Usa_APLIC() || Usa_SICAP_AL()) && !Usa_SIAPC())
                codigo = codigo.left(8) + QStringLiteral("00");
            const Row r = c.selectOne(QStringLiteral("select * from TABCATEC where CATEC = ") + QuotedStr(codigo)
                                      + QStringLiteral(" and uf = ") + QuotedStr(pcasp.GetUFDespesa())
                                      + QStringLiteral(" and ano = ") + QuotedStr(mexer) + u' ');
            if (tpfiltro == QLatin1String("ED"))
                resultado = texto(r, "EMPENHO_DEBITO");
            else if (tpfiltro == QLatin1String("EC"))
                resultado = texto(r, "EMPENHO_CREDITO");
            else if (tpfiltro == QLatin1String("DD"))
                resultado = texto(r, "CONTA_VARIACAO");
            else if (tpfiltro == QLatin1String("CD"))
                resultado = texto(r, "CONTA_COMPETEN");
        }
    } catch (const std::exception&) {
        resultado.clear();
        MostraMensagem(QStringLiteral("Não foi possível retornar o filtro do PCASP."), TipoMensagemPCASP::Informacao);
    }
    if (plano) {
        try {
            plano->close();
        } catch (const std::exception&) {
        }
    }
    return resultado;
}

// Created on the first request and bound to the main connection of that moment. The same object,
// with its pending changes, is returned until Libera destroys it.
Query& TdmPCASP::CdsValidaCatec()
{
    if (!m_cdsValidaCatec)
        m_cdsValidaCatec = std::make_unique<Query>(&ConexaoPrincipal());
    return *m_cdsValidaCatec;
}

Query& TdmPCASP::CDSCONPLA_TCE()
{
    if (!m_cdsConplaTce)
        m_cdsConplaTce = std::make_unique<Query>(&ConexaoPrincipal());
    return *m_cdsConplaTce;
}

void TdmPCASP::QrValidaCatecBeforeOpen(Query& ds)
{
    ds.SetSQL(QStringLiteral("select catec, nome, TIPO_CAT from tabcatec where valido = 'S' and coalesce(excluido, 'N') <> 'S' ")
              + FiltraDB(QString(), QStringLiteral("AND")));
}

void TdmPCASP::SQLCDSCONPLA_TCEBeforeOpen(Query& ds)
{
    ds.SetSQL(QStringLiteral("SELECT * FROM CONPLA_TCE ") + FiltraDB(QString(), QStringLiteral("WHERE")));
}

void TdmPCASP::AbreCdsValidaCatec()
{
    Query& ds = CdsValidaCatec();
    QrValidaCatecBeforeOpen(ds);
    ds.Open();
    for (const char* campo : {"CATEC", "NOME"})
        if (Field* f = ds.FindField(QLatin1String(campo)))
            f->Required = true;
}

void TdmPCASP::AbreCDSCONPLA_TCE()
{
    Query& ds = CDSCONPLA_TCE();
    SQLCDSCONPLA_TCEBeforeOpen(ds);
    ds.Open();
    if (Field* f = ds.FindField(QStringLiteral("BALCO")))
        f->Required = true;
}

// Only DbError is turned into a message; other exceptions go on to the caller. The translation
// hook replaces the plain message rather than adding to it.
int TdmPCASP::AplicaAtualizacoes(Query& ds)
{
    try {
        return ds.ApplyUpdates();
    } catch (const DbError& e) {
        if (TrataErroBanco)
            TrataErroBanco(e.message());
        else
            MostraMensagem(e.message(), TipoMensagemPCASP::Aviso);
        return 0;
    }
}

int TdmPCASP::AplicaCdsValidaCatec()
{
    return AplicaAtualizacoes(CdsValidaCatec());
}

int TdmPCASP::AplicaCDSCONPLA_TCE()
{
    return AplicaAtualizacoes(CDSCONPLA_TCE());
}

// The service and the queries go before the connection pointers are forgotten, as they work on
// those borrowed connections. The hooks and ErroServico are left as they are, and a second call
// finds nothing to do.
void TdmPCASP::Libera()
{
    PCASP_OBJ.reset();
    m_cdsValidaCatec.reset();
    m_cdsConplaTce.reset();
    m_cliente.reset();
    m_conexao = nullptr;
    m_conexaoPCASP = nullptr;
    m_db = -1;
}

// Built on the first call and destroyed at program exit, where the destructor calls Libera.
// LiberaServicoPCASP should run earlier, while the connections still exist.
TdmPCASP& dmPCASP()
{
    static TdmPCASP instancia;
    return instancia;
}

void CriaServicoPCASP(Connection* conexao, Connection* conexaoPCASP, const QString& est, const QString& mexer, int db,
                      const QString& cnpjFonteMG, std::function<QString(const QString&, const QString&)> retornaParametro)
{
    TdmPCASP& dm = dmPCASP();
    // The old service goes first, so a failure below cannot leave it paired with the new session's
    // connections.
    dm.PCASP_OBJ.reset();
    dm.ErroServico.clear();
    dm.DefineSessao(conexao, conexaoPCASP, db);
    if (retornaParametro)
        dm.RetornaParametro = std::move(retornaParametro);
    try {
        // The assignment happens only when both objects were made, so an exception leaves
        // PCASP_OBJ empty. The typed handlers come first to keep their own message text; the last
        // one converts what().
        dm.PCASP_OBJ = std::make_shared<TPCASP>(est, mexer, std::make_shared<TPCASPDataZOMP>(conexao, conexaoPCASP), db,
                                                cnpjFonteMG);
    } catch (const EPCASP& e) {
        dm.ErroServico = e.Mensagem();
        throw;
    } catch (const DbError& e) {
        dm.ErroServico = e.message();
        throw;
    } catch (const std::exception& e) {
        dm.ErroServico = QString::fromStdString(e.what());
        throw;
    }
}

void LiberaServicoPCASP()
{
    dmPCASP().Libera();
}
