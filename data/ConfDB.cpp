/*
 * Turns the weekly sending schedule between INI text and flag arrays, and answers whether a moment
 * is scheduled. On loading, each list is cut into tokens that set the flag of the pair with the
 * same code; on saving, the flagged pairs are joined back into the same form. Both directions rely
 * on the codes that Zera writes into the pairs.
 */
#include "data/ConfDB.h"

#include "data/Caminhos.h"
#include "platform/rtl/IniFile.h"

#include <QStringList>

namespace {
const char* const kCodigos[7] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SAB"};

// The tokens of a list: the text cut at each ";", the text after the last ";" too when not empty.
QStringList tokens(const QString& texto)
{
    // "SEG;TER;" splits into "SEG", "TER" and "", and the last is dropped. An empty text gives one
    // empty token, dropped too.
    QStringList r = texto.split(u';');
    if (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

// Sets flags but clears none, so the agenda must go through Zera first. Unknown tokens are ignored
// and repeated ones change nothing.
template <std::size_t N>
void marca(std::array<TParAgenda, N>& pares, const QStringList& lista)
{
    for (const QString& t : lista)
        for (TParAgenda& p : pares)
            if (p.codigo == t) {
                p.flag = QStringLiteral("S");
                break;
            }
}

template <std::size_t N>
QString texto(const std::array<TParAgenda, N>& pares)
{
    QString r;
    for (const TParAgenda& p : pares)
        if (p.flag == u"S")
            r += p.codigo + u';';
    return r;
}

template <std::size_t N>
bool marcado(const std::array<TParAgenda, N>& pares, const QString& codigo)
{
    for (const TParAgenda& p : pares)
        if (p.codigo == codigo && p.flag == u"S")
            return true;
    return false;
}
} // namespace

TAgenda::TAgenda()
{
    Zera();
}

void TAgenda::Zera()
{
    for (int i = 0; i < 7; ++i)
        Semana[i] = {QLatin1String(kCodigos[i]), QStringLiteral("N")};
    // Two slots an hour: i = 17 gives hour 8 and, being odd, minute 30, so "08:30".
    for (int i = 0; i < 48; ++i)
        Hora[i] = {QStringLiteral("%1:%2").arg(i / 2, 2, 10, QLatin1Char('0')).arg(i % 2 ? 30 : 0, 2, 10, QLatin1Char('0')),
                   QStringLiteral("N")};
}

QString TAgenda::CodigoSemana(const QDate& data)
{
    // Qt counts Monday as 1 and Sunday as 7; the remainder moves Sunday to index 0, where "DOM"
    // stands.
    return QLatin1String(kCodigos[data.dayOfWeek() % 7]);
}

QString TAgenda::TextoSemana() const
{
    return texto(Semana);
}

QString TAgenda::TextoHora() const
{
    return texto(Hora);
}

bool TAgenda::Agendado(const QDateTime& momento) const
{
    // Seconds are ignored: 08:30:59 still matches slot "08:30", 08:31:00 does not.
    return marcado(Semana, CodigoSemana(momento.date()))
           && marcado(Hora, momento.time().toString(QStringLiteral("HH:mm")));
}

TCONFDB::TCONFDB()
{
    carregaConf();
}

void TCONFDB::carregaConf()
{
    QString semana;
    QString hora;
    try {
        const IniFile ini(ArquivoIniInstalacao());
        semana = ini.ReadString(kSecaoAgenda, kChaveSemana, QString());
        hora = ini.ReadString(kSecaoAgenda, kChaveHora, QString());
    } catch (const std::exception&) {
        // a missing or unreadable installation file: no schedule
    }
    FAgendaEnvio.Zera();
    if (!semana.trimmed().isEmpty())
        marca(FAgendaEnvio.Semana, tokens(semana.toUpper().trimmed()));
    if (!hora.trimmed().isEmpty())
        marca(FAgendaEnvio.Hora, tokens(hora));
}

void TCONFDB::GravaConf(const QString& intervalo, const QString& idComputador) const
{
    GravaAgenda();
    IniFile ini(ArquivoIniInstalacao());
    ini.WriteString(kSecaoAgenda, kChaveIntervalo, intervalo.trimmed().isEmpty() ? QStringLiteral("0") : intervalo);
    ini.WriteString(kSecaoAgenda, kChaveComputador, idComputador);
}

void TCONFDB::GravaAgenda() const
{
    IniFile ini(ArquivoIniInstalacao());
    ini.WriteString(kSecaoAgenda, kChaveSemana, FAgendaEnvio.TextoSemana());
    ini.WriteString(kSecaoAgenda, kChaveHora, FAgendaEnvio.TextoHora());
}
