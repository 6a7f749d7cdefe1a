/*
 * Turns a state, exercise, account type and mode into a column list or a SQL fragment by
 * interpreting constant tables. GetCamposContaCorrente picks the state's function or the default
 * one, and the table reaches ResolveTabela, which filters rows by type and year. Each answer whose
 * modes match goes to a Resolvedor, which splits its text into items and expands labels and
 * references. Bad table text is detected only when the answer holding it is resolved, so a table
 * needs every type, year and mode exercised to be proven well formed.
 */
#include "pcasp/contacorrente/CamposContaCorrente.h"

#include <QRegularExpression>

#include <stdexcept>

namespace contacorrente {

namespace {

// Searched after the table's own items, so a table can redefine ISF for itself. It has no grouping
// text, so in grouping form the select text is used with " AS ISF" cut off.
const Item kItensComuns[] = {
    {"ISF", "COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF"},
};

// The noreturn mark lets the lookup functions that return a reference end with this call instead
// of a return statement.
[[noreturn]] void TabelaInvalida(const QString& detalhe)
{
    throw std::logic_error(("current-account table: " + detalhe).toStdString());
}

bool ModoConfere(const char* modos, const QString& Modo)
{
    const QString lista = QString::fromLatin1(modos);
    // The wildcard counts only when it is the whole text: "A|*" would match the modes "A" and "*",
    // nothing else.
    if (lista == QLatin1String("*"))
        return true;
    const QStringList partes = lista.split(QLatin1Char('|'));
    for (const QString& m : partes)
        if (m == Modo)  // case-sensitive
            return true;
    return false;
}

// Items of a Select/Grupo text: commas inside "...", (...) and {...} do not split.
QStringList PartesItens(const QString& texto)
{
    QStringList itens;
    QString atual;
    int parenteses = 0;
    bool aspas = false;
    bool chaves = false;
    for (QChar c : texto) {
        // Inside quotes only the closing quote matters, so an exact text may hold commas, braces
        // and even unpaired parentheses. For example, UG, "F(A, B)" gives two items, the second
        // still with its quotes.
        if (aspas) {
            if (c == QLatin1Char('"'))
                aspas = false;
        } else if (c == QLatin1Char('"')) {
            aspas = true;
        } else if (c == QLatin1Char('{')) {
            chaves = true;
        } else if (c == QLatin1Char('}')) {
            chaves = false;
        } else if (c == QLatin1Char('(')) {
            ++parenteses;
        } else if (c == QLatin1Char(')')) {
            --parenteses;
        } else if (c == QLatin1Char(',') && parenteses == 0 && !chaves) {
            itens << atual.trimmed();
            atual.clear();
            // Skips the append below, which keeps the separating comma out of both items.
            continue;
        }
        atual += c;
    }
    if (aspas || parenteses != 0 || chaves)
        TabelaInvalida("unbalanced item text: " + texto);
    const QString ultimo = atual.trimmed();
    // The last item has no comma after it and is added here. A blank text gives an empty list, but
    // "UG," adds an empty second item, which the loop below then rejects.
    if (!ultimo.isEmpty() || !itens.isEmpty())
        itens << ultimo;
    for (const QString& i : itens)
        if (i.isEmpty())
            TabelaInvalida("empty item in: " + texto);
    return itens;
}

// More lenient than PartesItens: empty names are dropped, so "UG,,ISF" gives two names, and quotes
// or parentheses have no special meaning.
QStringList Nomes(const char* texto)
{
    QStringList nomes;
    const QStringList partes = QString::fromLatin1(texto).split(QLatin1Char(','));
    for (const QString& p : partes) {
        const QString n = p.trimmed();
        if (!n.isEmpty())
            nomes << n;
    }
    return nomes;
}

// Accepts a bare identifier only. "CONDIA_TCE.UG" fails on the dot, so qualified names and
// expressions must be written as quoted or labelled items.
bool NomeDeColuna(const QString& nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(nome).hasMatch();
}

// Expands one answer of one row. It keeps references to the table, the row and the source filter,
// so it must not outlive them; ResolveTabela uses it as a temporary within a single expression.
class Resolvedor {
public:
    Resolvedor(const Tabela& tabela, const Linha& linha, const QString& filtroFonte)
        : m_tabela(tabela), m_linha(linha), m_fonte(filtroFonte) {}

    QVariant Valor(const Resposta& r)
    {
        switch (r.forma) {
        case Forma::Lista:
            return Nomes(r.texto);
        case Forma::Select:
        case Forma::Grupo:
            return Itens(r, r.forma == Forma::Grupo, 0).join(QString::fromLatin1(m_tabela.separador));
        case Forma::Texto:
            return QString::fromLatin1(r.texto);
        case Forma::Limpa:
            return QString(QLatin1String(""));
        }
        return QVariant();
    }

private:
    // Looks only in the current row and returns the first match, whereas ResolveTabela lets the
    // last one win. A "*" answer is never a target, so a reference must name a mode that is listed
    // explicitly.
    const Resposta& RespostaDoModo(const QString& modo) const
    {
        for (const Resposta& r : m_linha.respostas) {
            if (!r.modos)
                break;
            if (ModoConfere(r.modos, modo) && QString::fromLatin1(r.modos) != QLatin1String("*"))
                return r;
        }
        TabelaInvalida("reference to a missing mode: =" + modo);
    }

    const Item& Rotulo(const QString& rotulo) const
    {
        for (const Item& i : m_tabela.itens)
            if (rotulo == QLatin1String(i.rotulo))
                return i;
        for (const Item& i : kItensComuns)
            if (rotulo == QLatin1String(i.rotulo))
                return i;
        TabelaInvalida("unknown label: {" + rotulo + "}");
    }

    QString ComFonte(const char* texto) const
    {
        return QString::fromLatin1(texto).replace(QLatin1String("%FONTE%"), m_fonte);
    }

    QStringList Itens(const Resposta& r, bool grupo, int nivel)
    {
        // Stops answers that refer to themselves or to each other in a circle. The answer itself
        // is level 0 and references may go down to level 4; one more throws instead of recursing
        // without end.
        if (nivel > 4)
            TabelaInvalida(QStringLiteral("references nest too deep"));
        QStringList saida;
        const QStringList itens = PartesItens(QString::fromLatin1(r.texto));
        for (const QString& item : itens) {
            if (item.startsWith(QLatin1Char('"'))) {
                if (!item.endsWith(QLatin1Char('"')) || item.size() < 2)
                    TabelaInvalida("text after a quoted item: " + item);
                const QString exato = item.mid(1, item.size() - 2);
                saida << (grupo ? SemAlias(exato) : exato);
            } else if (item.startsWith(QLatin1Char('{'))) {
                // PartesItens has already refused an unclosed brace, so fim is valid. For "{ISF}
                // X" it is 4: the label is "ISF" and the suffix " X" keeps its leading blank.
                const int fim = item.indexOf(QLatin1Char('}'));
                const Item& rotulo = Rotulo(item.mid(1, fim - 1));
                const QString sufixo = item.mid(fim + 1);
                if (grupo)
                    saida << (rotulo.grupo ? ComFonte(rotulo.grupo) : SemAlias(ComFonte(rotulo.select)));
                else
                    saida << ComFonte(rotulo.select) + sufixo;
            } else if (item.startsWith(QLatin1Char('='))) {
                const Resposta& ref = RespostaDoModo(item.mid(1).trimmed());
                if (ref.forma == Forma::Lista) {
                    for (const QString& n : Nomes(ref.texto))
                        saida << QStringLiteral("CONDIA_TCE.") + n;
                } else if (ref.forma == Forma::Select || ref.forma == Forma::Grupo) {
                    // Grouping form wins from either side: a Select answer that refers to a Grupo
                    // answer receives its items without aliases, and a Grupo answer strips those
                    // of a Select one.
                    saida << Itens(ref, grupo || ref.forma == Forma::Grupo, nivel + 1);
                } else {
                    // Texto and Limpa answers are not made of items, so they can't be merged into
                    // a list.
                    TabelaInvalida("reference to a verbatim answer: " + item);
                }
            } else {
                if (!NomeDeColuna(item))
                    TabelaInvalida("not a column name: " + item);
                saida << QStringLiteral("CONDIA_TCE.") + item;
            }
        }
        return saida;
    }

    const Tabela& m_tabela;
    const Linha& m_linha;
    const QString& m_fonte;
};

} // namespace

int ExercicioInteiro(const QString& exercicio)
{
    int i = 0;
    const int n = exercicio.size();
    while (i < n && exercicio.at(i) == QLatin1Char(' '))
        ++i;
    bool negativo = false;
    if (i < n && (exercicio.at(i) == QLatin1Char('-') || exercicio.at(i) == QLatin1Char('+'))) {
        negativo = exercicio.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 valor = 0;
    const int inicio = i;
    for (; i < n; ++i) {
        const QChar c = exercicio.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        valor = valor * 10 + (c.unicode() - '0');
        // Stops before the 64-bit value can overflow. The bound is 2147483648, one above INT_MAX,
        // because that magnitude is still valid with a minus sign.
        if (valor > qint64(INT_MAX) + 1)
            break;
    }
    // The tests refuse, in order, leftover characters (also a trailing blank, as in "2024 "), no
    // digits at all, a positive value above INT_MAX, and a magnitude too large for either sign.
    if (i != n || i == inicio || (!negativo && valor > INT_MAX) || valor > qint64(INT_MAX) + 1)
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid integer value").arg(exercicio).toStdString());
    return int(negativo ? -valor : valor);
}

QString SemAlias(const QString& item)
{
    // Anchored at the end, so only a final alias goes: "SUM(X) AS TOTAL" becomes "SUM(X)", while
    // "CAST(X AS INTEGER)" stays whole because of its closing parenthesis.
    static const QRegularExpression re(QStringLiteral("\\s+AS\\s+[A-Za-z_][A-Za-z0-9_]*\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString s = item;
    s.remove(re);
    return s;
}

bool ResolveTabela(const Tabela& tabela, const QString& exercicio, int TipoCC, const QString& Modo,
                   QVariant& Resultado, const QString& filtroFonte)
{
    // Stays 0 for Exercicio::Nenhum, where the year band of the rows is not tested at all.
    int ano = 0;
    switch (tabela.exercicio) {
    case Exercicio::Nenhum:
        break;
    case Exercicio::Inteiro:
        ano = ExercicioInteiro(exercicio);
        break;
    case Exercicio::Texto:
        ano = exercicio == QLatin1String(tabela.exercicioTexto) ? kExercicioIgual : kExercicioOutro;
        break;
    }

    bool respondeu = false;
    for (const Linha& linha : tabela.linhas) {
        if (TipoCC < linha.tipoDe || TipoCC > linha.tipoAte)
            continue;
        if (tabela.exercicio != Exercicio::Nenhum && (ano < linha.anoDe || ano > linha.anoAte))
            continue;
        // No exit after a match, here or in the row loop: tables may give a general answer first
        // and override it further down.
        for (const Resposta& r : linha.respostas) {
            if (!r.modos)
                break;
            if (!ModoConfere(r.modos, Modo))
                continue;
            Resultado = Resolvedor(tabela, linha, filtroFonte).Valor(r);
            // Limpa overwrites Resultado but doesn't count, so when nothing else matches the
            // caller gets false together with an empty text.
            if (r.forma != Forma::Limpa)
                respondeu = true;
        }
    }
    return respondeu;
}

} // namespace contacorrente

using namespace contacorrente;

namespace {

// Mode "G" is a single concatenated expression, not a column list: UG '01', BALCO '2' and ISF 'F'
// group as '012F'. The texts are verbatim, so the blanks in "S" reach the caller too.
const Linha kPadrao[] = {
    {kTipoMin, kTipoMax, kAnoMin, kAnoMax,
     {{{"A", Forma::Lista, "UG, BALCO, ISF"},
       {"S", Forma::Texto,
        "CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF "},
       {"G", Forma::Texto,
        "CONDIA_TCE.UG||CONDIA_TCE.BALCO||COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)"}}}},
};

const Tabela kTabelaPadrao{Exercicio::Nenhum, nullptr, ",", {}, kPadrao};

using Membro = bool (*)(const QString&, int, const QString&, QVariant&, const QString&);

// Adapts a function without the source filter to the common Membro signature by dropping the last
// argument. F is a template parameter, so each instance is an ordinary function whose address fits
// the dispatch table.
template <bool (*F)(const QString&, int, const QString&, QVariant&)>
bool SemFonte(const QString& exercicio, int TipoCC, const QString& Modo, QVariant& Resultado, const QString&)
{
    return F(exercicio, TipoCC, Modo, Resultado);
}

struct Despacho {
    const char* uf;
    Membro membro;
};

// In the order of the comparison; "SP" and "GO" share the standard-chart member.
const Despacho kDespacho[] = {
    {"AC", &SemFonte<GetCamposContaCorrenteAC>},
    {"AM", &SemFonte<GetCamposContaCorrenteAM>},
    {"BA", &SemFonte<GetCamposContaCorrenteBA>},
    {"MT", &SemFonte<GetCamposContaCorrenteMT>},
    {"MG", &GetCamposContaCorrenteMG},
    {"MS", &SemFonte<GetCamposContaCorrenteMS>},
    {"PA", &SemFonte<GetCamposContaCorrentePA>},
    {"PB", &SemFonte<GetCamposContaCorrentePB>},
    {"PR", &SemFonte<GetCamposContaCorrentePR>},
    {"PE", &SemFonte<GetCamposContaCorrentePE>},
    {"PI", &SemFonte<GetCamposContaCorrentePI>},
    {"RO", &SemFonte<GetCamposContaCorrenteRO>},
    {"RR", &SemFonte<GetCamposContaCorrenteRR>},
    {"SE", &SemFonte<GetCamposContaCorrenteSE>},
    {"SP", &SemFonte<GetCamposContaCorrenteSP>},
    {"GO", &SemFonte<GetCamposContaCorrenteSP>},
};

} // namespace

bool GetCamposContaCorrentePadrao(int TipoCC, const QString& Modo, QVariant& Resultado)
{
    // The empty exercise is harmless because this table is Exercicio::Nenhum and never converts
    // it.
    return ResolveTabela(kTabelaPadrao, QString(), TipoCC, Modo, Resultado);
}

bool GetCamposContaCorrente(const QString& ufPlano, const QString& exercicio, int TipoCC,
                            const QString& Modo, QVariant& Resultado, const QString& filtroFonte)
{
    // A state found here is final: if its function returns false, the default columns are not
    // tried, and that choice is left to the caller. A code in lower case matches no entry and gets
    // the default.
    for (const Despacho& d : kDespacho) {
        if (ufPlano == QLatin1String(d.uf))
            return d.membro(exercicio, TipoCC, Modo, Resultado, filtroFonte);
    }
    return GetCamposContaCorrentePadrao(TipoCC, Modo, Resultado);
}
