#pragma once
// The weekly schedule of the automatic sending: seven weekday flags ("DOM" to "SAB", Sunday to
// Saturday) and forty-eight half-hour slot flags ("00:00" to "23:30"), each flag "S" (send) or
// "N". It is kept in section ETALVOR_CONFIG of the installation INI file as lists separated by
// ";" (keys Envia_Semana and Envia_Hora); the settings tab writes it (GravaConf), TCONFDB reads it.
#include <QDateTime>
#include <QString>

#include <array>

inline const QString kSecaoAgenda = QStringLiteral("ETALVOR_CONFIG");
inline const QString kChaveSemana = QStringLiteral("Envia_Semana");
inline const QString kChaveHora = QStringLiteral("Envia_Hora");
inline const QString kChaveIntervalo = QStringLiteral("Intervalo");
inline const QString kChaveComputador = QStringLiteral("ID_Computador");

struct TParAgenda {
    QString codigo; // weekday code or slot text
    QString flag;   // "S" or "N"
};

class TAgenda {
public:
    // Every weekday and slot with the flag "N".
    TAgenda();
    void Zera();

    // Sunday to Saturday and "00:00" to "23:30": Semana[0] is ("DOM", flag), Hora[0] is ("00:00", flag).
    std::array<TParAgenda, 7> Semana;
    std::array<TParAgenda, 48> Hora;

    // The weekday code of a date, from the date itself: "DOM" for a Sunday ... "SAB" for a Saturday.
    static QString CodigoSemana(const QDate& data);
    // The flagged weekday codes (slots) in order, each followed by ";"; empty when none.
    QString TextoSemana() const;
    QString TextoHora() const;
    // The moment falls on a flagged weekday and its "HH:MM" is a flagged slot.
    bool Agendado(const QDateTime& momento) const;
};

class TCONFDB {
public:
    // Creates the agenda and loads it (carregaConf).
    TCONFDB();
    // Reloads the agenda from the installation INI file; a missing or unreadable file gives an
    // empty agenda. Weekdays: the text upper-cased and trimmed, cut at each ";", each token must
    // equal a code exactly (" SEG" matches nothing). Slots: cut the same way, as written ("8:00"
    // matches nothing).
    void carregaConf();
    // Writes the agenda, the look-back interval and the computer bound to the schedule to the
    // installation INI file, in the order Envia_Semana, Envia_Hora, Intervalo, ID_Computador: the
    // flagged codes and slots each followed by ";", the interval as typed ("0" when blank after
    // trimming) and the computer's identifier.
    void GravaConf(const QString& intervalo, const QString& idComputador) const;
    // Writes Envia_Semana and Envia_Hora alone.
    void GravaAgenda() const;

    TAgenda FAgendaEnvio;
};
