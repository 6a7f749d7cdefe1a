/*
 * Reads one database row by column name and converts each value strictly, naming the record and
 * the source of the text when that fails. A record pairs a shared map of column positions with its
 * own values. Column reads go through Bruto, then mostly through Preenchido or Exige to sort out
 * blanks, then through a converter of the anonymous namespace. A value that does not convert ends
 * in ERegistroEtalvor, a column that does not exist in std::logic_error. TIndiceRegistros makes
 * such records from rows already loaded, rebuilding its hash when the dataset, its generation or
 * the key columns change.
 */
#include "reporting/core/RegistroEtalvor.h"

#include "platform/db/DbError.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

// Keeps the parts of a key apart: without it "1","23" and "12","3" would both join to "123".
const QChar kSeparadorChave(0x1f);

// Decimal is not a built-in QVariant type, so it is recognised by its registered id rather than by
// a QMetaType constant.
bool ehDecimal(const QVariant& v)
{
    return v.userType() == qMetaTypeId<Decimal>();
}

bool ehInteiro(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool ehReal(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

bool ehTexto(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

// Digits with an optional sign, the whole (trimmed) text.
std::optional<qint64> inteiroDoTexto(const QString& aTexto)
{
    const QString t = aTexto.trimmed();
    int i = 0;
    if (t.startsWith(u'-') || t.startsWith(u'+'))
        i = 1;
    // An empty text or a lone sign has no digit left to read.
    if (i >= t.size())
        return std::nullopt;
    for (int j = i; j < t.size(); ++j)
        if (t[j] < u'0' || t[j] > u'9')
            return std::nullopt;
    bool ok = false;
    // Only the range can still fail here: 9223372036854775808, one past the qint64 maximum, gives
    // nothing.
    const qint64 v = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// Zero or a negative n skips the loop and gives 1, so the result can be a divisor before the
// caller has checked the scale.
std::int64_t potencia10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// A whole number of an integer column, of a numeric or double column without a fraction, or of
// digits with an optional sign; nothing when the value is none of these.
std::optional<qint64> inteiroDe(const QVariant& v)
{
    if (ehInteiro(v))
        return v.toLongLong();
    if (ehDecimal(v)) {
        const Decimal d = v.value<Decimal>();
        // Units 1200 at scale 2 give p = 100 and no remainder, hence 12; units 1250 leave 50 and
        // give nothing.
        const std::int64_t p = potencia10(d.scale());
        if (d.scale() < 0 || d.units() % p != 0)
            return std::nullopt;
        return d.units() / p;
    }
    if (ehReal(v)) {
        const double d = v.toDouble();
        // Up to 9.0e15, just below 2^53, a double holds every whole number exactly; far beyond it
        // the value may already be a neighbour of the one meant. NaN and the infinities must be
        // refused before the cast, which is undefined for them.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e15)
            return std::nullopt;
        return static_cast<qint64>(d);
    }
    if (ehTexto(v))
        return inteiroDoTexto(v.toString());
    return std::nullopt;
}

// An exact amount: numeric columns as they are, integers, doubles rounded to 2 decimals, texts
// with "." or "," as the decimal mark; nothing otherwise.
std::optional<Decimal> valorDe(const QVariant& v)
{
    if (ehDecimal(v))
        return v.value<Decimal>();
    if (ehInteiro(v))
        return Decimal::fromInt(v.toLongLong());
    if (ehReal(v)) {
        try {
            // An exception becomes "nothing", so that Converte reports the failure with the record
            // and column.
            return Decimal::fromDouble(v.toDouble(), 2);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    if (ehTexto(v))
        return Decimal::parse(v.toString().trimmed());
    return std::nullopt;
}

// Constroi and Localiza both make their keys here, so trimming applies to both sides: a row
// holding "201 " is found by "201". The order of the values is part of the key.
QString chaveDe(const QStringList& aValores)
{
    QStringList partes;
    partes.reserve(aValores.size());
    for (const QString& v : aValores)
        partes.append(v.trimmed());
    return partes.join(kSeparadorChave);
}

// Not an ERegistroEtalvor, so the catch in UnidadeOrcamentaria lets it through and a misspelt
// column is not reported as a bad value.
[[noreturn]] void colunaAusente(const QString& aRegistro, const QString& aColuna)
{
    throw std::logic_error(
        QStringLiteral("Registro %1: a consulta não tem a coluna %2").arg(aRegistro, aColuna).toStdString());
}

} // namespace

ERegistroEtalvor::ERegistroEtalvor(const QString& aMensagem)
    : std::runtime_error(aMensagem.toStdString())
    , m_mensagem(aMensagem)
{
}

// One arg() call substitutes the four texts in a single pass; chained calls would also expand a
// "%4" that happens to stand in the column's text.
ERegistroEtalvor::ERegistroEtalvor(const QString& aRegistro, const QString& aOrigem, const QString& aTexto,
                                   const QString& aEsperado)
    : ERegistroEtalvor(QStringLiteral("Registro %1: %2 (\"%3\") não é %4").arg(aRegistro, aOrigem, aTexto, aEsperado))
{
}

ERegistroEtalvor ERegistroEtalvor::SemValor(const QString& aRegistro, const QString& aOrigem)
{
    return ERegistroEtalvor(QStringLiteral("Registro %1: %2 não tem valor").arg(aRegistro, aOrigem));
}

// ---------------------------------------------------------------------------------------------

std::shared_ptr<const TRegistroEtalvor::Colunas> TRegistroEtalvor::ColunasDe(DataSet& aDados)
{
    // Names go in as upper case because TemColuna and Bruto upper-case what they look up. When two
    // fields share a name, the later one replaces the earlier.
    auto colunas = std::make_shared<Colunas>();
    for (Field* f : aDados.AllFields())
        colunas->insert(f->FieldName().toUpper(), f->Index());
    return colunas;
}

// The values are copied out of the fields, so the record keeps them after the cursor moves on.
TRegistroEtalvor TRegistroEtalvor::DaLinhaAtual(DataSet& aDados, const QString& aNome)
{
    TRegistroEtalvor r;
    r.m_nome = aNome;
    r.m_colunas = ColunasDe(aDados);
    const std::vector<Field*> campos = aDados.AllFields();
    // Sized by the number of fields and filled by Index(), so each index must be below that
    // number.
    r.m_valores.resize(campos.size());
    r.m_encontrado = aDados.Active() && !aDados.IsEmpty() && !aDados.Eof();
    if (r.m_encontrado)
        for (Field* f : campos)
            r.m_valores[static_cast<size_t>(f->Index())] = f->IsNull() ? QVariant() : f->Value();
    return r;
}

// A row shorter than its columns is accepted: Bruto reads the positions past its end as null.
TRegistroEtalvor TRegistroEtalvor::DaLinha(std::shared_ptr<const Colunas> aColunas, std::vector<QVariant> aValores,
                                           const QString& aNome)
{
    TRegistroEtalvor r;
    r.m_nome = aNome;
    r.m_colunas = std::move(aColunas);
    r.m_valores = std::move(aValores);
    r.m_encontrado = true;
    return r;
}

TRegistroEtalvor TRegistroEtalvor::NaoEncontrado(std::shared_ptr<const Colunas> aColunas, const QString& aNome)
{
    TRegistroEtalvor r;
    r.m_nome = aNome;
    r.m_colunas = std::move(aColunas);
    return r;
}

bool TRegistroEtalvor::TemColuna(const QString& aColuna) const
{
    return m_colunas && m_colunas->contains(aColuna.trimmed().toUpper());
}

// The reference points into m_valores or at the static null, so it must not be kept longer than
// the record. The column is looked up before m_encontrado is tested, so a wrong name throws even
// on a record that was not found.
const QVariant& TRegistroEtalvor::Bruto(const QString& aColuna) const
{
    static const QVariant nulo;
    if (!m_colunas)
        colunaAusente(m_nome, aColuna);
    const auto i = m_colunas->constFind(aColuna.trimmed().toUpper());
    if (i == m_colunas->constEnd())
        colunaAusente(m_nome, aColuna);
    const auto pos = static_cast<size_t>(*i);
    if (!m_encontrado || pos >= m_valores.size())
        return nulo;
    return m_valores[pos];
}

void TRegistroEtalvor::NaoConverte(const QString& aColuna, const QString& aTexto, const QString& aEsperado) const
{
    throw ERegistroEtalvor(m_nome, QStringLiteral("a coluna ") + aColuna, aTexto, aEsperado);
}

QString TRegistroEtalvor::Texto(const QString& aColuna) const
{
    const QVariant& v = Bruto(aColuna);
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight counts as "no time set": 2024-03-05 00:00:00 gives "2024-03-05", while 14:30
        // gives "2024-03-05 14:30:00".
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    default:
        return dbvalue::toString(v);
    }
}

// Tests for null only, so a blank text comes back as text, unlike in InteiroOpcional or
// ValorOpcional.
std::optional<QString> TRegistroEtalvor::Opcional(const QString& aColuna) const
{
    const QVariant& v = Bruto(aColuna);
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return Texto(aColuna);
}

const QVariant* TRegistroEtalvor::Preenchido(const QString& aColuna) const
{
    const QVariant& v = Bruto(aColuna);
    if (v.isNull() || !v.isValid() || (ehTexto(v) && v.toString().trimmed().isEmpty()))
        return nullptr;
    return &v;
}

const QVariant& TRegistroEtalvor::Exige(const QString& aColuna) const
{
    if (const QVariant* v = Preenchido(aColuna))
        return *v;
    throw ERegistroEtalvor::SemValor(m_nome, QStringLiteral("a coluna ") + aColuna);
}

// Keeps two outcomes apart: no value returns nothing, a value that aConverte refuses throws.
// NaoConverte does not return, so nothing follows it.
template <class T>
std::optional<T> TRegistroEtalvor::Converte(const QString& aColuna, std::optional<T> (*aConverte)(const QVariant&),
                                            const QString& aEsperado) const
{
    const QVariant* v = Preenchido(aColuna);
    if (!v)
        return std::nullopt;
    if (const std::optional<T> r = aConverte(*v))
        return r;
    NaoConverte(aColuna, Texto(aColuna), aEsperado);
}

std::optional<qint64> TRegistroEtalvor::InteiroOpcional(const QString& aColuna) const
{
    return Converte<qint64>(aColuna, inteiroDe, QStringLiteral("um número inteiro válido"));
}

qint64 TRegistroEtalvor::Inteiro(const QString& aColuna) const
{
    // Throws on a null or blank, and Converte throws on a bad value, so the optional below is
    // filled when dereferenced. Without this call a null column would dereference an empty one.
    Exige(aColuna);
    return *InteiroOpcional(aColuna);
}

std::optional<Decimal> TRegistroEtalvor::ValorOpcional(const QString& aColuna) const
{
    return Converte<Decimal>(aColuna, valorDe, QStringLiteral("um valor válido"));
}

Decimal TRegistroEtalvor::Valor(const QString& aColuna) const
{
    Exige(aColuna);
    return *ValorOpcional(aColuna);
}

std::optional<QString> TRegistroEtalvor::DataOpcional(const QString& aColuna) const
{
    if (!Preenchido(aColuna))
        return std::nullopt;
    return Data(aColuna);
}

QString TRegistroEtalvor::Data(const QString& aColuna) const
{
    const QVariant& v = Exige(aColuna);
    QDate data;
    if (v.typeId() == QMetaType::QDate) {
        data = v.toDate();
    } else if (v.typeId() == QMetaType::QDateTime) {
        data = v.toDateTime().date();
    } else if (ehTexto(v)) {
        try {
            // A text that cannot be read leaves an invalid date, which the check below reports
            // like the other failures.
            data = dbvalue::toDateTime(v).date();
        } catch (const DbError&) {
            data = QDate();
        }
    }
    // Also catches columns of other types: an integer column leaves data unset and is refused.
    if (!data.isValid())
        NaoConverte(aColuna, Texto(aColuna), QStringLiteral("uma data válida"));
    return data.toString(QStringLiteral("yyyy-MM-dd"));
}

Json::Value TRegistroEtalvor::NumeroDeTexto(const QString& aColuna) const
{
    Exige(aColuna);
    return NumeroDe(Texto(aColuna), QStringLiteral("a coluna ") + aColuna);
}

QString TRegistroEtalvor::UnidadeOrcamentaria(const QString& aColuna) const
{
    // Stays outside the try: its "não tem valor" error is an ERegistroEtalvor too, and the catch
    // would reword it as an invalid code.
    Exige(aColuna);
    qint64 codigo = 0;
    try {
        codigo = Inteiro(aColuna);
    } catch (const ERegistroEtalvor&) {
        NaoConverte(aColuna, Texto(aColuna), QStringLiteral("um código de unidade orçamentária válido"));
    }
    // Pattern "00000": the sign in front of at least five digits.
    const QString digitos = QString::number(codigo < 0 ? -codigo : codigo).rightJustified(5, u'0');
    // The sign is added after the padding, so it takes none of the five places; 123456 keeps its
    // six digits.
    return codigo < 0 ? QStringLiteral("-") + digitos : digitos;
}

// An empty text throws as well; composed texts have no separate "no value" case.
qint64 TRegistroEtalvor::InteiroDe(const QString& aTexto, const QString& aOrigem) const
{
    if (const auto n = inteiroDoTexto(aTexto))
        return *n;
    throw ERegistroEtalvor(m_nome, aOrigem, aTexto, QStringLiteral("um número inteiro válido"));
}

Json::Value TRegistroEtalvor::NumeroDe(const QString& aTexto, const QString& aOrigem) const
{
    if (!Json::IsNumberText(aTexto))
        throw ERegistroEtalvor(m_nome, aOrigem, aTexto, QStringLiteral("um número válido"));
    return Json::NumberFromText(aTexto);
}

void Verifica(const TRegistroEtalvor& r, std::initializer_list<TVerificacao> aVerificacoes, QStringList& aMensagens)
{
    for (const TVerificacao& v : aVerificacoes) {
        const QString valor = r.Aparado(QString::fromLatin1(v.coluna));
        // The case names the condition that fails, not the one wanted: Igual with "S" adds its
        // message when the trimmed column is exactly "S", while "s" passes.
        const bool falha = v.caso == TVerificacao::Vazio ? valor.isEmpty()
                           : v.caso == TVerificacao::Igual ? valor == QString::fromLatin1(v.texto)
                                                           : valor != QString::fromLatin1(v.texto);
        if (falha)
            aMensagens.append(v.mensagem);
    }
}

// ---------------------------------------------------------------------------------------------

void TIndiceRegistros::Constroi(DataSet& aDados, const QStringList& aColunas)
{
    m_dados = &aDados;
    m_geracao = aDados.Generation();
    m_colunas = aColunas;
    m_mapa = TRegistroEtalvor::ColunasDe(aDados);
    m_linhas.clear();
    std::vector<size_t> posicoes;
    for (const QString& c : aColunas) {
        const auto i = m_mapa->constFind(c.trimmed().toUpper());
        if (i == m_mapa->constEnd())
            colunaAusente(QStringLiteral("do cache"), c);
        posicoes.push_back(static_cast<size_t>(*i));
    }
    const auto& linhas = aDados.Rows();
    m_linhas.reserve(static_cast<qsizetype>(linhas.size()));
    QStringList valores;
    for (const auto& linha : linhas) {
        // A deleted row can still be listed in Rows(); indexed, it could take the key from a live
        // one.
        if (linha->status == UpdateStatus::Deleted)
            continue;
        valores.clear();
        // Keys use dbvalue::toString, not Texto, so a date searched for must be written the way
        // that function writes it.
        for (size_t p : posicoes)
            valores.append(p < linha->values.size() ? dbvalue::toString(linha->values[p]) : QString());
        const QString chave = chaveDe(valores);
        // insert() would replace the entry, so this test is what lets the first row win.
        if (!m_linhas.contains(chave))
            m_linhas.insert(chave, linha.get());
    }
}

TRegistroEtalvor TIndiceRegistros::Localiza(DataSet& aDados, const QStringList& aColunas, const QStringList& aValores,
                                            const QString& aNome)
{
    // The index holds raw pointers to the dataset's rows, so a new generation must force a rebuild
    // before the lookup. It serves one list of key columns at a time; alternating lists rebuild at
    // each switch.
    if (m_dados != &aDados || m_geracao != aDados.Generation() || m_colunas != aColunas)
        Constroi(aDados, aColunas);
    const auto i = m_linhas.constFind(chaveDe(aValores));
    if (i == m_linhas.constEnd())
        return TRegistroEtalvor::NaoEncontrado(m_mapa, aNome);
    // The row's values are copied and the map is shared, so the record outlasts a rebuild of the
    // index.
    return TRegistroEtalvor::DaLinha(m_mapa, (*i)->values, aNome);
}
