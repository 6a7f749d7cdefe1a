// Import of the court's receipts of bids, contracts, amendments and agreements, and of the court
// unit codes of restos-a-pagar commitments, from the previous exercise's database.
//
// A ledger row of the current year is matched by the imported record's own keys and replaced only
// when it holds no receipt or the receipt being imported: a receipt the current year obtained
// itself is never overwritten, and nothing is deleted by a key prefix. Run again, the import finds
// the rows it wrote and leaves one row per record.
#include "config/DmConfiguracoes.h"

#include "data/CadCli.h"
#include "data/LogDB.h"
#include "reporting/core/LayoutEtalvor.h"

#include <QHash>
#include <stdexcept>

namespace {

// Decodes the literal as UTF-8, so accented text such as "Licitações" reaches messages and SQL
// intact.
QString Q(const char* s)
{
    return QString::fromUtf8(s);
}

// Thrown by the row loops when Parar is set. It has its own type so that IniciaImportacao can tell
// a requested stop from a failure; since it derives from std::runtime_error, its handler must come
// before the std::exception one.
struct Interrompida : std::runtime_error {
    Interrompida() : std::runtime_error("interrompida") {}
};

// Columns taken over unchanged from the source row. CHAVE and the foreign keys are left out on
// purpose: in the source they hold primary keys of the previous database, so each import sets them
// from the current record it matched.
const QStringList kColunasCopiadas = {Q("TABELA"),  Q("USUARIO"), Q("DATA"),    Q("HORA"),  Q("RETORNO_REGINF"),
                                      Q("RETORNO_IDREMESSA"), Q("ENVIOU"), Q("TIPO1"), Q("TIPO2"), Q("EMPRESA"),
                                      Q("CANCELA")};

// Joins the values into one lookup key. The 0x1f separator keeps neighbouring values apart: ("1",
// "23") and ("12", "3") give different keys, where plain concatenation would give "123" for both.
// Values are trimmed and null becomes empty text, so null, "" and blanks all match one another.
QString Chave(const QVariantList& valores)
{
    QStringList partes;
    for (const QVariant& v : valores)
        partes << (v.isNull() ? QString() : dbvalue::toString(v).trimmed());
    return partes.join(QChar(0x1f));
}

// Trimmed, so a receipt made only of blanks counts as no receipt and padding does not make two
// equal receipts differ.
QString Recibo(DataSet& d)
{
    return d.FieldByName(Q("RETORNO_REGINF")).AsString().trimmed();
}

// The current ledger rows of one TABELA, indexed by a key made of their columns.
class LedgerAtual {
public:
    // Loads every row of the TABELA and indexes it by record number. The order of colunasChave is
    // part of the key: callers must build the keys they pass to Localiza and Novo from the same
    // values in the same order.
    LedgerAtual(Connection* cnx, const QString& tabela, QStringList colunasChave)
        : q(cnx)
        , colunas(std::move(colunasChave))
    {
        q.SetSQL(Q("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = :TABELA"));
        q.ParamByName(Q("TABELA")).SetValue(tabela);
        q.SetUpdateTable(Q("TCE_PROTOCOLO"));
        q.Open();
        // Only the primary key identifies a row when changes are applied, so an update still finds
        // its row after other columns have changed.
        for (Field* f : q.AllFields())
            f->InKey = f->FieldName() == Q("PK_TCE_PROTOCOLO");
        // If two rows share a key, the later one replaces the earlier in the index and is the one
        // Localiza returns. Record numbers can be stored because this class only appends rows and
        // never deletes any.
        for (q.First(); !q.Eof(); q.Next())
            indice.insert(ChaveAtual(), q.RecNo());
    }
    QString ChaveAtual()
    {
        QVariantList v;
        for (const QString& c : colunas)
            v << q.FieldByName(c).Value();
        return Chave(v);
    }
    // Moves to the row of that key; false when there is none.
    bool Localiza(const QString& chave)
    {
        const auto it = indice.constFind(chave);
        if (it == indice.constEnd())
            return false;
        q.SetRecNo(it.value());
        return true;
    }
    // Starts a new row and remembers its key. The row enters the index only in Grava, because its
    // record number is not settled before the post. The caller fills in the columns between the
    // two calls.
    void Novo(const QString& chave)
    {
        q.Append();
        q.FieldByName(Q("PK_TCE_PROTOCOLO")).SetValue(-1);
        pendenteChave = chave;
    }
    void Grava()
    {
        // Must be read before Post, which ends the insert state.
        const bool novo = q.State() == DataSetState::Insert;
        q.Post();
        // Makes the new row visible to Localiza, so a later source row with the same key meets it
        // instead of appending a second one.
        if (novo)
            indice.insert(pendenteChave, q.RecNo());
    }
    TFDQuery q;
    QStringList colunas;
    QHash<QString, int> indice;
    QString pendenteChave;
};

} // namespace

// Runs the selected groups in turn and turns any failure into a False result with the reason in
// ErroImportacao. An exception ends the whole run, so the groups after it are not started, while
// those already finished keep what they applied.
bool TdmConfiguracoes::IniciaImportacao()
{
    bool resultado = true;
    ErroImportacao.clear();
    // Clears a stop left over from an earlier run, which would otherwise end this one at its first
    // row.
    Parar = false;
    try {
        if (LayoutV2(Exercicio())) {
            // The audit text of the run; no row is deleted by a key prefix.
            TLogDB::GetInstance(FCnx)->addTextoLog(Q("Importando protocolos do e-talvor"), -1);
        }
        if (ImpLic)
            ImportaLicitacoes();
        if (ImpContrato) {
            ImportaContratos();
            ImportaAditamentos();
        }
        if (ImpConvenio)
            ImportaConvenios();
        if (ImpUnidade)
            ImportaUnidades();
    } catch (const Interrompida&) {
        ErroImportacao = Q("Importação interrompida.");
        Log(ErroImportacao);
        resultado = false;
    } catch (const DbError& e) {
        ErroImportacao = e.message();
        Log(Q("Erro: ") + ErroImportacao);
        resultado = false;
    } catch (const std::exception& e) {
        ErroImportacao = QString::fromUtf8(e.what());
        Log(Q("Erro: ") + ErroImportacao);
        resultado = false;
    }
    // Reached after success and failure alike, since every handler above falls through to here:
    // the source is closed and the progress display reset in both cases.
    sqlAuxExercicio->Close();
    ProgressBarAtivo = false;
    Progresso();
    Aguarde(false, Q("Aguarde..."), 0, 0);
    return resultado;
}

namespace {

// Opens the source and starts the progress of a group; false when the source is empty.
bool IniciaGrupo(TdmConfiguracoes& m, const QString& sql, const QString& item, const QString& titulo,
                 const std::function<void(bool, const QString&, int, int)>& aguarde)
{
    // All groups share this one query, so the previous group's source is closed before its SQL is
    // replaced. A group must finish reading before the next one starts.
    m.sqlAuxExercicio->Close();
    m.sqlAuxExercicio->SetSQL(sql);
    m.sqlAuxExercicio->Open();
    if (m.sqlAuxExercicio->IsEmpty())
        return false;
    m.ProgressBarAtivo = true;
    m.ProgressBarPosition = 0;
    m.ProgressBarMin = 0;
    m.ProgressBarMax = m.sqlAuxExercicio->RecordCount();
    m.LabelItem = item;
    aguarde(true, titulo, 0, m.ProgressBarMax);
    return true;
}

} // namespace

// Bids are matched by process number and entity, because primary keys differ between the two
// databases. A bid can hold several receipts, told apart by TIPO1, TIPO2 and NUMERO_CRED.
// Everything is posted to the ledger query first and applied after the loop, so a stop or an error
// part way skips that final apply.
void TdmConfiguracoes::ImportaLicitacoes()
{
    const int anterior = Exercicio() - 1;
    if (LayoutV2(Exercicio())
        && Pergunta(Q("Deseja excluir os protocolos das licitações do exercício %1 antes de importar?").arg(anterior), false)) {
        // On request, two deletions run before the ledger is loaded, so the index never points at
        // removed rows. With 2025 as the current exercise, this one removes rows without a receipt
        // whose bid has ANO 2024 or earlier.
        FCnx->execute(Q("DELETE FROM TCE_PROTOCOLO P WHERE P.TABELA = 'CADLIC' AND COALESCE(TRIM(P.RETORNO_REGINF), '') = '' "
                        "AND EXISTS(SELECT 1 FROM CADLIC L WHERE CAST(L.PK_CADLIC AS VARCHAR(30)) = P.CHAVE AND L.ANO <= :ANO)"),
                      {{Q("ANO"), anterior}});
        // This one goes by the row's own DATA and ignores the receipt. Since DATA is copied from
        // the source, rows written by an earlier import carry their old date and can be removed
        // here, to be imported again below.
        FCnx->execute(Q("DELETE FROM TCE_PROTOCOLO WHERE TABELA = 'CADLIC' AND EXTRACT(YEAR FROM DATA) = :ANO"),
                      {{Q("ANO"), anterior}});
    }
    auto aguarde = [this](bool v, const QString& t, int p, int n) { Aguarde(v, t, p, n); };
    // The bid's EMPRESA needs the alias because P.* already brings an EMPRESA column of the ledger
    // row, which is copied separately. The LEFT JOIN keeps receipts that have no supplier.
    if (!IniciaGrupo(*this,
                     Q("SELECT P.*, L.NUMLIC, L.PROCLIC, L.EMPRESA AS EMPRESA_REGISTRO, F.CODIF FROM TCE_PROTOCOLO P "
                       "INNER JOIN CADLIC L ON CAST(L.PK_CADLIC AS VARCHAR(30)) = P.CHAVE "
                       "LEFT JOIN DESFOR F ON F.PK_DESFOR = P.FK_DESFOR "
                       "WHERE P.TABELA = 'CADLIC' AND COALESCE(TRIM(P.RETORNO_REGINF), '') <> ''"),
                     Q("Licitações"), Q("Licitações..."), aguarde))
        return;
    QHash<QString, QVariant> licitacoes;
    for (const Row& r : FCnx->selectAll(Q("SELECT PK_CADLIC, PROCLIC, EMPRESA FROM CADLIC")))
        licitacoes.insert(Chave({r.value(Q("PROCLIC")), r.value(Q("EMPRESA"))}), r.value(Q("PK_CADLIC")));
    // Maps a supplier's previous code to its current primary key: the source row's CODIF is looked
    // up among the CODIF_ANT values of the current database.
    QHash<QString, QVariant> fornecedores;
    for (const Row& r : FCnx->selectAll(Q("SELECT PK_DESFOR, CODIF_ANT FROM DESFOR WHERE CODIF_ANT IS NOT NULL")))
        fornecedores.insert(Chave({r.value(Q("CODIF_ANT"))}), r.value(Q("PK_DESFOR")));
    // These four columns must stay in the order used to build `chave` in the loop below.
    LedgerAtual ledger(FCnx, Q("CADLIC"), {Q("FK_CADLIC"), Q("TIPO1"), Q("TIPO2"), Q("NUMERO_CRED")});

    DataSet& s = *sqlAuxExercicio;
    for (s.First(); !s.Eof(); s.Next()) {
        if (Parar)
            throw Interrompida();
        const QString proclic = s.FieldByName(Q("PROCLIC")).AsString();
        LabelAtualizacao = Q("Importando Protocolo De Exercício Anterior da Licitação: ") + proclic.trimmed();
        ++ProgressBarPosition;
        Aguarde(true, Q("Licitações..."), ProgressBarPosition, ProgressBarMax);
        Progresso();
        const auto bid = licitacoes.constFind(Chave({s.FieldByName(Q("PROCLIC")).Value(),
                                                     s.FieldByName(Q("EMPRESA_REGISTRO")).Value()}));
        // A bid that was not carried into the current exercise is logged and skipped; the run goes
        // on.
        if (bid == licitacoes.constEnd()) {
            Log(Q("Processo Licitatório: ") + proclic + Q(" da entidade: ") + s.FieldByName(Q("EMPRESA_REGISTRO")).AsString()
                + Q(" não encontrado no exercício atual. O Protocolo não será importado."));
            continue;
        }
        const QString chave = Chave({bid.value(), s.FieldByName(Q("TIPO1")).Value(), s.FieldByName(Q("TIPO2")).Value(),
                                     s.FieldByName(Q("NUMERO_CRED")).Value()});
        if (ledger.Localiza(chave)) {
            const QString atual = Recibo(ledger.q);
            // If the current row holds "A1", a source "A1" rewrites it and a source "B2" is logged
            // and skipped; an empty row takes either. The same test settles two source rows with
            // one key: the first is written, and the second is refused if its receipt differs.
            if (!atual.isEmpty() && atual != Recibo(s)) {
                Log(Q("Processo Licitatório: ") + proclic + Q(" já tem protocolo no exercício atual. O Protocolo não será importado."));
                continue;
            }
            ledger.q.Edit();
        } else {
            ledger.Novo(chave);
        }
        for (const QString& c : kColunasCopiadas)
            ledger.q.FieldByName(c).SetValue(s.FieldByName(c).Value());
        // CHAVE holds the primary key as text and FK_CADLIC the same key as a value. Both must
        // point to the current bid, since CHAVE is what the source query joins on and FK_CADLIC is
        // what the index is built from.
        ledger.q.FieldByName(Q("CHAVE")).SetValue(dbvalue::toString(bid.value()));
        ledger.q.FieldByName(Q("FK_CADLIC")).SetValue(bid.value());
        ledger.q.FieldByName(Q("NUMERO_CRED")).SetValue(s.FieldByName(Q("NUMERO_CRED")).Value());
        // When the supplier has no code or no match, FK_DESFOR is not touched: a new row goes
        // without it and an edited row keeps the one it had.
        if (!s.FieldByName(Q("CODIF")).IsNull()) {
            const auto f = fornecedores.constFind(Chave({s.FieldByName(Q("CODIF")).Value()}));
            if (f != fornecedores.constEnd())
                ledger.q.FieldByName(Q("FK_DESFOR")).SetValue(f.value());
        }
        ledger.Grava();
    }
    ledger.q.ApplyUpdates();
}

// What differs between the groups that ImportaGrupo handles. `registros` must select the primary
// key as its first column, since it is read by position, and both statements must name the
// matching code CODIGO_REGISTRO.
struct GrupoImportacao {
    QString fonte;         // SQL of the source rows (ledger columns + CODIGO_REGISTRO)
    QString registros;     // SQL of the current records: PK, CODIGO_REGISTRO
    QString tabela;        // TABELA of the ledger rows
    QString fk;            // foreign key column of the ledger row
    QString item, titulo, tituloLinhas, textoLinha, textoNaoEncontrado;
    // True applies after each row, so rows already done survive a later stop or error; false
    // leaves everything to the single apply after the loop.
    bool aplicaCadaLinha = false;
};

// One group of contracts, amendments or agreements: each source row matched by the record's code.
void TdmConfiguracoes::ImportaGrupo(const GrupoImportacao& g)
{
    TdmConfiguracoes& m = *this;
    Connection* cnx = FCnx;
    auto aguarde = [this](bool v, const QString& t, int p, int n) { Aguarde(v, t, p, n); };
    auto log = [this](const QString& l) { Log(l); };
    auto progresso = [this] { Progresso(); };
    if (!IniciaGrupo(m, g.fonte, g.item, g.titulo, aguarde))
        return;
    QHash<QString, QVariant> registros;
    // The code as read from the source is looked up here. Should two current records share a code,
    // the last one read is kept.
    for (const Row& r : cnx->selectAll(g.registros))
        registros.insert(Chave({r.value(Q("CODIGO_REGISTRO"))}), r.values.at(0));
    // The foreign key alone is the key, so each record has one ledger row in this import. If the
    // source holds two different receipts for one contract, the first one read is written and the
    // second is logged and skipped.
    LedgerAtual ledger(cnx, g.tabela, {g.fk});
    DataSet& s = *m.sqlAuxExercicio;
    for (s.First(); !s.Eof(); s.Next()) {
        if (m.Parar)
            throw Interrompida();
        const QString codigo = s.FieldByName(Q("CODIGO_REGISTRO")).AsString();
        m.LabelAtualizacao = g.textoLinha + codigo.trimmed();
        ++m.ProgressBarPosition;
        aguarde(true, g.tituloLinhas, m.ProgressBarPosition, m.ProgressBarMax);
        progresso();
        const auto reg = registros.constFind(Chave({s.FieldByName(Q("CODIGO_REGISTRO")).Value()}));
        if (reg == registros.constEnd()) {
            log(g.textoNaoEncontrado + codigo + Q(" da entidade: ") + s.FieldByName(Q("EMPRESA")).AsString()
                + Q(" não encontrado no exercício atual. O Protocolo não será importado."));
            continue;
        }
        const QString chave = Chave({reg.value()});
        if (ledger.Localiza(chave)) {
            const QString atual = Recibo(ledger.q);
            // Same rule as for bids: only an empty receipt or an equal one may be replaced.
            if (!atual.isEmpty() && atual != Recibo(s)) {
                log(g.textoNaoEncontrado + codigo + Q(" já tem protocolo no exercício atual. O Protocolo não será importado."));
                continue;
            }
            ledger.q.Edit();
        } else {
            ledger.Novo(chave);
        }
        for (const QString& c : kColunasCopiadas)
            ledger.q.FieldByName(c).SetValue(s.FieldByName(c).Value());
        ledger.q.FieldByName(Q("CHAVE")).SetValue(dbvalue::toString(reg.value()));
        ledger.q.FieldByName(g.fk).SetValue(reg.value());
        ledger.Grava();
        if (g.aplicaCadaLinha)
            ledger.q.ApplyUpdates();
    }
    ledger.q.ApplyUpdates();
}

// A contract keeps its CODIGO from one exercise to the next as far as this match goes: CODIGO is
// compared with CODIGO on both sides.
void TdmConfiguracoes::ImportaContratos()
{
    GrupoImportacao g;
    g.fonte = Q("SELECT P.*, C.CODIGO AS CODIGO_REGISTRO FROM TCE_PROTOCOLO P INNER JOIN CONTRATOS C "
                "ON CAST(C.PK_CONTRATOS AS VARCHAR(30)) = P.CHAVE "
                "WHERE P.TABELA = 'CONTRATOS' AND COALESCE(TRIM(P.RETORNO_REGINF), '') <> ''");
    g.registros = Q("SELECT PK_CONTRATOS, CODIGO AS CODIGO_REGISTRO FROM CONTRATOS");
    g.tabela = Q("CONTRATOS");
    g.fk = Q("FK_CONTRATOS");
    g.item = Q("Contratos");
    g.titulo = g.tituloLinhas = Q("Contratos...");
    g.textoLinha = Q("Importando Protocolo De Exercício Anterior do Contrato: ");
    g.textoNaoEncontrado = Q("Contrato: ");
    ImportaGrupo(g);
}

void TdmConfiguracoes::ImportaAditamentos()
{
    if (LayoutV2(Exercicio())
        && Pergunta(Q("Deseja excluir os protocolos dos aditamentos de contrato sem usuário antes de importar?"), false)) {
        auto log = TLogDB::GetInstance(FCnx);
        // Logging is switched off just for this deletion and must come back on whichever way the
        // block ends. The handler restores it and rethrows, so IniciaImportacao still reports the
        // error.
        log->logDesligado();
        try {
            FCnx->execute(Q("DELETE FROM TCE_PROTOCOLO WHERE TABELA = 'CONTRATOSADITAMENTO' AND COALESCE(TRIM(USUARIO), '') = ''"));
        } catch (...) {
            log->logLigado();
            throw;
        }
        log->logLigado();
    }
    // Amendments are matched across a renumbering: the source's CODIGO is compared with the
    // current CODIGO_ANT. A source amendment with code 15 is found in the current record whose
    // CODIGO_ANT is 15, whatever its new CODIGO. Current records without CODIGO_ANT cannot be
    // matched.
    GrupoImportacao g;
    g.fonte = Q("SELECT P.*, A.CODIGO AS CODIGO_REGISTRO, A.CODIGO_ANT FROM TCE_PROTOCOLO P "
                "INNER JOIN CONTRATOSADITAMENTO A ON CAST(A.PK_CONTRATOSADITAMENTO AS VARCHAR(30)) = P.CHAVE "
                "WHERE P.TABELA = 'CONTRATOSADITAMENTO' AND COALESCE(TRIM(P.RETORNO_REGINF), '') <> ''");
    g.registros = Q("SELECT PK_CONTRATOSADITAMENTO, CODIGO_ANT AS CODIGO_REGISTRO FROM CONTRATOSADITAMENTO "
                    "WHERE CODIGO_ANT IS NOT NULL");
    g.tabela = Q("CONTRATOSADITAMENTO");
    g.fk = Q("FK_CONTRATOSADITAMENTO");
    g.item = Q("Contratos Aditamentos");
    g.titulo = Q("Contratos Aditamentos...");
    g.tituloLinhas = Q("Contratos Aditamento...");
    g.textoLinha = Q("Importando Protocolo De Exercício Anterior do Contrato Aditamento: ");
    g.textoNaoEncontrado = Q("Termo Codigo: ");
    ImportaGrupo(g);
}

void TdmConfiguracoes::ImportaConvenios()
{
    GrupoImportacao g;
    g.fonte = Q("SELECT P.*, C.CONVENIO AS CODIGO_REGISTRO FROM TCE_PROTOCOLO P INNER JOIN CADCONV C "
                "ON CAST(C.PK_CADCONV AS VARCHAR(30)) = P.CHAVE "
                "WHERE P.TABELA = 'CADCONV' AND COALESCE(TRIM(P.RETORNO_REGINF), '') <> ''");
    g.registros = Q("SELECT PK_CADCONV, CONVENIO AS CODIGO_REGISTRO FROM CADCONV");
    g.tabela = Q("CADCONV");
    g.fk = Q("FK_CADCONV");
    g.item = Q("Convenios");
    g.titulo = g.tituloLinhas = Q("Convenios...");
    g.textoLinha = Q("Importando Protocolo De Exercício Anterior do Convenio: ");
    g.textoNaoEncontrado = Q("Convênio: ");
    // Agreements are the one group here that is applied row by row.
    g.aplicaCadaLinha = true;
    ImportaGrupo(g);
}

// Copies the unit code into current commitments that refer back to one of the previous exercise:
// PKEMP in the source equals PKEMPR in the current row. No ledger row is involved, and an existing
// UE_AUDESP is replaced without a check.
void TdmConfiguracoes::ImportaUnidades()
{
    auto aguarde = [this](bool v, const QString& t, int p, int n) { Aguarde(v, t, p, n); };
    if (!IniciaGrupo(*this,
                     Q("SELECT U.CODETALVOR, D.PKEMP, D.NEMPG FROM DESPES D INNER JOIN DESDIS S ON S.FICHA = D.FICHA "
                       "INNER JOIN TABUNIDADE U ON U.CODLO = S.CODLO WHERE COALESCE(TRIM(U.CODETALVOR), '') <> ''"),
                     Q("Unidades"), Q("Unidades..."), aguarde))
        return;
    TFDQuery atual(FCnx);
    atual.SetSQL(Q("SELECT PK_DESPES, PKEMPR, UE_AUDESP FROM DESPES WHERE PKEMPR IS NOT NULL"));
    atual.SetUpdateTable(Q("DESPES"));
    atual.Open();
    // Restricts the update to UE_AUDESP, with the row found by its primary key, so no other column
    // of a commitment can be written from here.
    for (Field* f : atual.AllFields()) {
        f->InKey = f->FieldName() == Q("PK_DESPES");
        f->InUpdate = f->FieldName() == Q("UE_AUDESP");
    }
    QHash<QString, int> porPkempr;
    for (atual.First(); !atual.Eof(); atual.Next())
        porPkempr.insert(atual.FieldByName(Q("PKEMPR")).AsString(), atual.RecNo());
    DataSet& s = *sqlAuxExercicio;
    for (s.First(); !s.Eof(); s.Next()) {
        if (Parar)
            throw Interrompida();
        LabelAtualizacao = Q("Importando Unidade do empenho: ") + s.FieldByName(Q("NEMPG")).AsString().trimmed();
        ++ProgressBarPosition;
        Aguarde(true, Q("Unidades..."), ProgressBarPosition, ProgressBarMax);
        Progresso();
        const auto it = porPkempr.constFind(s.FieldByName(Q("PKEMP")).AsString());
        // Passed over without a log line: the source lists commitments with a unit code whether or
        // not they were carried into the current exercise.
        if (it == porPkempr.constEnd())
            continue;
        atual.SetRecNo(it.value());
        atual.Edit();
        atual.FieldByName(Q("UE_AUDESP")).SetValue(s.FieldByName(Q("CODETALVOR")).Value());
        atual.Post();
    }
    atual.ApplyUpdates();
}
