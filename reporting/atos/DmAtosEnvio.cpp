// The runs: the dispatch over the ticked kinds of the active tab, one send run and one cancel run
// per kind as its member of the member table says, and the occurrence follow-up.
#include "reporting/atos/BuildersAtos.h"
#include "reporting/atos/DmAtosJuridicos.h"
#include "reporting/atos/DmAtosSql.h"
#include "reporting/atos/MembrosAtos.h"
#include "data/Caminhos.h"
#include "platform/rtl/Format.h"
#include "reporting/core/EtalvorJsonCancelaEnvio.h"
#include "reporting/core/ProtocoloTCE.h"
#include "reporting/core/TextosEnvio.h"

#include <stdexcept>

namespace {
#define Q QStringLiteral

// Upper limit, in characters, of the cancellation reason; CancelaLoop passes it to the prompt and
// cuts the answer to it again.
constexpr int kTamanhoMotivo = 1024;
const QString kCR = Q("\r");

QString asteriscos()
{
    return QString(113, u'*');
}

// The separator line of the log blocks: a carriage return and 113 asterisks.
QString separador()
{
    return kCR + asteriscos();
}

QString campo(DataSet& d, const char* nome)
{
    return d.FieldByName(QLatin1String(nome)).AsString();
}

// The member's ledger kind (its answer folder).
const TTipoProtocolo& tipoProtocolo(const QString& aTipo)
{
    const TTipoProtocolo* t = TipoProtocolo(aTipo);
    // An unknown kind throws before the first record, so a wrong member entry sends nothing.
    if (!t)
        throw std::logic_error(("no ledger kind " + aTipo).toStdString());
    return *t;
}

// The follow-up of a sent occurrence: its lines in the log block and the TIPO1 of the bid's
// protocol rows it opens again ("" for codes that ask nothing).
struct Seguimento {
    QStringList linhas;
    QString tipo1;
};

// Matches the trimmed code: "20" gives two lines and PPUB, "21" two lines and HLIC. Any other code
// returns an empty value, which adds no lines and makes EnviaRegistro skip ReabreProcesso.
Seguimento seguimentoOcorrencia(DataSet& d)
{
    const QString codigo = campo(d, "COD_OCORRENCIA_TCE").trimmed();
    const QString proclic = campo(d, "PROCLIC");
    if (codigo == u"20")
        return {{Q("\rA ocorrência enviada é do Tipo 20 - Publicação de errata ou republicação. Para prosseguir, "
                   "reenvie a pré-publicação do processo %1.")
                     .arg(proclic),
                 Q("\rApós o reenvio da pré-publicação, esta ocorrência será registrada no histórico de cancelamentos "
                   "do TCE e não poderá ser reenviada posteriormente.")},
                Q("PPUB")};
    if (codigo == u"21")
        return {{Q("\rA ocorrência enviada é do Tipo 21 - Correção de homologação. Para prosseguir, reenvie a "
                   "Homologação do processo %1.")
                     .arg(proclic),
                 Q("\rApós o reenvio da Homologação, esta ocorrência será registrada no histórico de cancelamentos do "
                   "TCE e não poderá ser reenviada posteriormente.")},
                Q("HLIC")};
    return {};
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Shared steps

int TDmAtosJuridicos::EmpresaInt() const
{
    return StrToInt(FEmpresa.trimmed());
}

void TDmAtosJuridicos::AtualizaBarra(int total, int feitas, const QString& texto)
{
    TEtalvorJsonPadrao::AtualizaPB(FProgresso, total, feitas, FlblProgresso, texto);
}

void TDmAtosJuridicos::Escreve(IMemo* aMemo, const QStringList& aLinhas)
{
    if (!aMemo)
        return;
    for (const QString& l : aLinhas)
        aMemo->AddLine(l);
}

// aConsulta is a pointer to the data module's query member, so one routine serves both the send
// and the cancel runs. It reopens the query for the company and narrows it to rows whose mark
// field aCampo holds kMarcaFeito; the loops then see ticked records alone.
TFDQuery& TDmAtosJuridicos::AbreMarcados(std::unique_ptr<TFDQuery> TDmAtosJuridicos::*aConsulta, const QString& aCampo)
{
    TFDQuery& q = Consulta(aConsulta);
    q.Close();
    q.ClearFilter();
    q.ParamByName(Q("EMPRESA")).SetAsInteger(EmpresaInt());
    q.Open();
    // aCampo is captured by value because the filter outlives this call.
    q.SetFilter([aCampo](DataSet& d) { return d.FieldByName(aCampo).AsString() == kMarcaFeito; });
    return q;
}

// ---------------------------------------------------------------------------------------------
// Dispatch

void TDmAtosJuridicos::EnviaInformacoes()
{
    // Cleared once for the whole batch: a stop asked for in one kind ends its loop and then the
    // loop over kinds below.
    FParar.store(false);
    if (FMEMOLog)
        FMEMOLog->Clear();
    const int aba = FPageControl ? FPageControl->ActivePageIndex() : 0;
    TListaAtos* lista = aba == 0 ? qryEnviaAtosJuridicos.get() : aba == 1 ? qryCancelaAtosJuridicos.get() : nullptr;
    if (!lista) {
        Mensagem(Q("Selecione Alguma das abas de envio de dados!!!"), TTipoMensagem::Informacao);
        return;
    }
    if (!lista->Active())
        return;
    lista->CheckBrowseMode();
    // The ticked kinds in list order, taken before any run starts.
    QStringList tipos;
    // Reads the stored rows directly, so this loop does not move the list's cursor; rows marked
    // deleted are passed over.
    for (const auto& linha : lista->Rows())
        if (linha->status != UpdateStatus::Deleted
            && dbvalue::toString(linha->values.at(lista->FieldByName(Q("ENVIAR")).Index())) == kMarcaFeito)
            tipos << dbvalue::toString(linha->values.at(lista->FieldByName(Q("TIPO")).Index()));
    for (const QString& tipo : tipos) {
        if (FParar.load())
            return;
        if (aba == 0) {
            // A kind with no member is skipped without a word, while Envia throws for an unknown
            // name.
            if (const TMembroEnvio* m = MembroEnvio(tipo))
                EnviaLoop(*m);
        } else if (const TMembroCancela* m = MembroCancela(tipo)) {
            CancelaLoop(*m);
        }
    }
}

// Runs one member by name, outside the tab and its list. The records are still those ticked in the
// member's own query.
void TDmAtosJuridicos::Envia(const QString& aRun)
{
    const TMembroEnvio* m = MembroEnvio(aRun);
    if (!m)
        throw std::logic_error(("no send member " + aRun).toStdString());
    FParar.store(false);
    EnviaLoop(*m);
}

void TDmAtosJuridicos::Cancela(const QString& aRun)
{
    const TMembroCancela* m = MembroCancela(aRun);
    if (!m)
        throw std::logic_error(("no cancel member " + aRun).toStdString());
    FParar.store(false);
    CancelaLoop(*m);
}

// ---------------------------------------------------------------------------------------------
// Send run

void TDmAtosJuridicos::EnviaLoop(const TMembroEnvio& m)
{
    // The message list and the builder live for the run, whichever way it ends.
    struct Fim {
        // Destroyed on every way out, exceptions included, so the messages must reach the log
        // before a return.
        TDmAtosJuridicos& dm;
        ~Fim()
        {
            dm.LMensagensRetorno.clear();
            dm.FBuilder.reset();
        }
    } fim{*this};
    LMensagensRetorno.clear();
    // Becomes 1 when a record fails and stays so for the run; it picks the closing text.
    FErro = 0;
    FResultado = {};

    TFDQuery& q = AbreMarcados(m.consulta, Q("ENVIAR"));
    SemRolagem semRolagem(q);
    if (q.IsEmpty()) {
        Mensagem(m.semMarcado, TTipoMensagem::Informacao);
        return;
    }
    q.First();
    const int linhas = q.RecordCount();
    // The total is one more than the records, so the bar fills up only at the closing call: with 3
    // records the last one shows 3 of 4, then 3 of 3.
    AtualizaBarra(linhas + 1, q.RecNo(), m.inicio);

    const std::optional<TFabricaBuilderAtos> fabrica = BuilderAtos(m.builder);
    if (!fabrica)
        throw std::logic_error(("Builder " + m.builder + " não registrado").toStdString());
    if (m.ateModalidade)
        AteModalidade();
    FBuilder = fabrica->cria(&Conexao(), &CadCli(), FSessao.FluxoZOMP());
    TEtalvorJsonPadrao& b = *FBuilder;
    b.FHomologa = FckHomologacao;
    b.FProgresso = FProgresso;
    b.FLabel = FlblProgresso;
    b.FZomp_Usuario = FZomp_Usuario;
    const TTipoProtocolo& tipo = tipoProtocolo(m.tipo);
    // When codif is set the folder depends on each record's CODIF, so it stays empty here and is
    // filled in the loop.
    b.FPathJson = m.codif ? QString() : PastaRespostaTipo(tipo);
    // Settings that hold for the whole run go in once; FAteModalidade, FDesdobro and FCodif are
    // set again for each record. Setting a field the builder lacks throws here, before anything is
    // sent.
    TAjustesBuilderAtos criacao;
    criacao.FCredenciamento = m.credenciamento;
    criacao.FApostilamento = m.apostilamento;
    fabrica->ajusta(b, criacao);

    while (!q.Eof()) {
        if (FParar.load())
            return;
        try {
            // Unset options are left alone by ajusta, so a member that does not use a setting
            // needs no such field in its builder.
            TAjustesBuilderAtos registro;
            if (m.ateModalidade)
                registro.FAteModalidade = FAteModalidade;
            if (m.desdobro)
                registro.FDesdobro = FDesdobro;
            if (m.codif) {
                registro.FCodif = campo(q, "CODIF");
                b.FPathJson = PastaRespostaTipo(tipo, *registro.FCodif);
            }
            fabrica->ajusta(b, registro);
            b.FNomeJson = NomeArquivoSeguro(PreencheAtos(m.arquivo, q));
            // Emptied for each record, so a log block shows just the messages of its own record.
            LMensagensRetorno.clear();
            EnviaRegistro(m, b, q);
            q.Next();
            // After Next, RecNo is the coming record: the first of 3 done shows 2 of 4. At the end
            // of the query RecNo is replaced by the record count.
            if (!m.barraFixa)
                AtualizaBarra(linhas + 1, q.Eof() ? linhas : q.RecNo(), m.porRegistro);
        } catch (const std::exception& e) {
            Mensagem(m.excecao + TextoErro(e), TTipoMensagem::Erro);
            FErro = 1;
            // Members with FimDoLoop stop at the first exception. The messages gathered so far are
            // logged here because Fim clears them on return.
            if (m.aposExcecao == TAposExcecao::FimDoLoop) {
                Escreve(FMEMOLog, {kCR + TextoLista(LMensagensRetorno)});
                return;
            }
            // An exception from EnviaRegistro skips the Next inside the try; without this one the
            // loop would repeat the same record.
            q.Next();
        }
    }
    AtualizaBarra(linhas, linhas, FErro == 0 ? m.todosEnviados : FResultado.Final(m.algunsFalharam));
    AvisaRespostasPerdidas(false);
}

void TDmAtosJuridicos::AvisaRespostasPerdidas(bool aCancelamento)
{
    if (FResultado.Incertos > 0)
        Mensagem(FResultado.Aviso(aCancelamento), TTipoMensagem::Aviso);
}

// Handles one record in one of three ways: preview of the JSON, failed send, or successful send
// with its follow-up. The filter handed to the builder is the member's template filled from the
// current record.
void TDmAtosJuridicos::EnviaRegistro(const TMembroEnvio& m, TEtalvorJsonPadrao& b, DataSet& d)
{
    const QString filtro = PreencheAtos(m.filtro, d);
    // Preview writes to FMEMOJson and returns before the send call; a failure block is added only
    // when the builder left messages.
    if (FckApenasJson) {
        QStringList linhas{b.VisualizarJson(EmpresaInt(), LMensagensRetorno, filtro)};
        if (!LMensagensRetorno.isEmpty()) {
            // Contract blocks put the carriage return after the closing asterisks, the others
            // before both lines of asterisks.
            linhas << (m.blocoContrato ? asteriscos() : separador()) << PreencheAtos(m.falhaJson, d)
                   << kCR + TextoLista(LMensagensRetorno)
                   << (m.blocoContrato ? asteriscos() + kCR : separador());
        }
        Escreve(FMEMOJson, linhas);
        return;
    }
    if (!b.EnviarDadosETALVOR(EmpresaInt(), filtro, LMensagensRetorno, LToken)) {
        Escreve(FMEMOLog, {separador(), PreencheAtos(m.falha, d), kCR + TextoLista(LMensagensRetorno), separador()});
        FErro = 1;
        FResultado.Registra(false, b.RespostaPerdida());
        return;
    }
    QStringList linhas{separador(), PreencheAtos(m.sucesso, d)};
    if (!m.semRetorno)
        linhas << Q("\rRetorno do e-Talvor:\r") + TextoLista(LMensagensRetorno);
    Seguimento s;
    if (m.ocorrencia)
        s = seguimentoOcorrencia(d);
    linhas << s.linhas << separador();
    Escreve(FMEMOLog, linhas);
    // Runs after the log is written and after a successful send only: code 20 calls ReabreProcesso
    // with PPUB and the bid's PK_CADLIC.
    if (!s.tipo1.isEmpty())
        ReabreProcesso(s.tipo1, campo(d, "PK_CADLIC"));
}

void TDmAtosJuridicos::ReabreProcesso(const QString& aTipo1, const QString& aChave)
{
    Conexao().execute(atos::sql::ReabreProcesso(), {{Q("TIPO1"), aTipo1}, {Q("CHAVE"), aChave.trimmed()}});
}

// ---------------------------------------------------------------------------------------------
// Cancel run

void TDmAtosJuridicos::CancelaLoop(const TMembroCancela& m)
{
    struct Fim {
        TDmAtosJuridicos& dm;
        ~Fim()
        {
            dm.LMensagensRetorno.clear();
            dm._JsonCancela.reset();
        }
    } fim{*this};
    LMensagensRetorno.clear();
    FResultado = {};

    TFDQuery& q = AbreMarcados(m.consulta, Q("CANCELAR"));
    SemRolagem semRolagem(q);
    if (q.IsEmpty()) {
        Mensagem(m.semMarcado, TTipoMensagem::Informacao);
        return;
    }
    q.First();
    AtualizaBarra(q.RecordCount() + 1, q.RecNo(), m.inicio);

    // The ledger description is found by the same query member that the run reads, and its texts
    // are templates filled from each record below.
    const TLinhaProtocoloAtos& linha = LinhaProtocoloAtos(m.consulta);
    _JsonCancela = std::make_unique<TEtalvorJsonCancelaEnvio>(&Conexao(), &CadCli(), FSessao.FluxoZOMP());
    TEtalvorJsonCancelaEnvio& b = *_JsonCancela;
    b.FHomologa = FckHomologacao;
    b.FProgresso = FProgresso;
    b.FLabel = FlblProgresso;
    b.FZomp_Usuario = FZomp_Usuario;
    AtualizaBarra(1, 1, Q("Enviando Solicitação de acesso para o e-Talvor!"));
    b.FTabela = linha.tabela;

    // One reason for every record of the run.
    b.FJustificativa.clear();
    const std::optional<QString> motivo =
        FMotivoDescricao ? FMotivoDescricao->PedeMotivo(m.titulo, kTamanhoMotivo) : std::nullopt;
    // Trimmed, cut to 1024 characters, then trimmed again because the cut can end on a space: 1030
    // characters with a space at the 1024th leave 1023. No prompt object, a refused prompt or a
    // blank answer gives an empty text, and the run ends with nothing sent.
    const QString justificativa = motivo ? motivo->trimmed().left(kTamanhoMotivo).trimmed() : QString();
    if (justificativa.isEmpty())
        return;
    b.FJustificativa = justificativa;
    AtualizaBarra(1, 1, Q("Iniciando Geração do JSON!"));

    // Next sits in the loop header, so the continue of the preview branch still advances. No
    // exception is caught per record here: one ends the run and reaches the caller.
    for (; !q.Eof(); q.Next()) {
        if (FParar.load())
            return;
        LMensagensRetorno.clear();
        // Table, types, supplier and key are worked out anew for each record, so no value of the
        // previous one remains in the builder.
        b.FTabela = PreencheAtos(linha.tabela, q);
        b.FTipo1 = PreencheAtos(linha.tipo1, q);
        b.FTipo2 = PreencheAtos(linha.tipo2, q);
        b.FDesfor = PreencheAtos(linha.fornecedor, q).trimmed();
        const QString chave = PreencheAtos(linha.chave, q).trimmed();
        if (FckApenasJson) {
            QStringList linhas{b.VisualizarJson(EmpresaInt(), LMensagensRetorno, chave)};
            if (!LMensagensRetorno.isEmpty())
                linhas << separador() << m.falhaJson << kCR + TextoLista(LMensagensRetorno) << separador();
            Escreve(FMEMOJson, linhas);
            continue;
        }
        const bool ok = b.EnviarDadosETALVOR(EmpresaInt(), chave, LMensagensRetorno, QString());
        Escreve(FMEMOLog, {separador(), ok ? m.sucesso : m.falha, kCR + TextoLista(LMensagensRetorno), separador()});
        FResultado.Registra(ok, b.RespostaPerdida());
    }
    // These runs end without a message, unless a cancellation went out and its answer was lost.
    AvisaRespostasPerdidas(true);
}

// ---------------------------------------------------------------------------------------------
// The runs by name

void TDmAtosJuridicos::EnviaPrePubLicitacao() { Envia(Q("EnviaPrePubLicitacao")); }
// The text is looked up when the run starts, so a misspelt name compiles and ends in the
// logic_error of Envia.
void TDmAtosJuridicos::EnviaPubLicitacao() { Envia(Q("EnviaPubLicitacao")); }
void TDmAtosJuridicos::EnviaHomologacaoLicitacao() { Envia(Q("EnviaHomologacaoLicitacao")); }
void TDmAtosJuridicos::EnviaCompraDireta() { Envia(Q("EnviaCompraDireta")); }
void TDmAtosJuridicos::EnviaCompraDiretaCredenciamento() { Envia(Q("EnviaCompraDiretaCredenciamento")); }
void TDmAtosJuridicos::EnviaOcorrencia() { Envia(Q("EnviaOcorrencia")); }
void TDmAtosJuridicos::EnviaContrato() { Envia(Q("EnviaContrato")); }
void TDmAtosJuridicos::EnviaContratoAditamento() { Envia(Q("EnviaContratoAditamento")); }
void TDmAtosJuridicos::EnviaContratoApostilamento() { Envia(Q("EnviaContratoApostilamento")); }
void TDmAtosJuridicos::EnviaConvenio() { Envia(Q("EnviaConvenio")); }
void TDmAtosJuridicos::EnviaConvenioAditamento() { Envia(Q("EnviaConvenioAditamento")); }
void TDmAtosJuridicos::EnviaSituacaoObra() { Envia(Q("EnviaSituacaoObra")); }
void TDmAtosJuridicos::EnviaContratoMedicao() { Envia(Q("EnviaContratoMedicao")); }
void TDmAtosJuridicos::EnviaNovaPublicacaoLic() { Envia(Q("EnviaNovaPublicacaoLic")); }
void TDmAtosJuridicos::EnviaNovaPublicacaoContrato() { Envia(Q("EnviaNovaPublicacaoContrato")); }

// Each of these calls, like the send ones, clears the stop flag and works without the tab's list
// of kinds.
void TDmAtosJuridicos::CancelaPrePubLicitacao() { Cancela(Q("CancelaPrePubLicitacao")); }
void TDmAtosJuridicos::CancelaPubLicitacao() { Cancela(Q("CancelaPubLicitacao")); }
void TDmAtosJuridicos::CancelaHomologacaoLicitacao() { Cancela(Q("CancelaHomologacaoLicitacao")); }
void TDmAtosJuridicos::CancelaCompraDireta() { Cancela(Q("CancelaCompraDireta")); }
void TDmAtosJuridicos::CancelaCompraDiretaCredenciamento() { Cancela(Q("CancelaCompraDiretaCredenciamento")); }
void TDmAtosJuridicos::CancelaOcorrencia() { Cancela(Q("CancelaOcorrencia")); }
void TDmAtosJuridicos::CancelaContrato() { Cancela(Q("CancelaContrato")); }
void TDmAtosJuridicos::CancelaContratoAditamento() { Cancela(Q("CancelaContratoAditamento")); }
void TDmAtosJuridicos::CancelaContratoApostilamento() { Cancela(Q("CancelaContratoApostilamento")); }
void TDmAtosJuridicos::CancelaConvenio() { Cancela(Q("CancelaConvenio")); }
void TDmAtosJuridicos::CancelaSituacaoObra() { Cancela(Q("CancelaSituacaoObra")); }
void TDmAtosJuridicos::CancelaContratoMedicao() { Cancela(Q("CancelaContratoMedicao")); }
