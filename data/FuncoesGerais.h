#pragma once
// Shared routines without a screen: blank test, zero padding, digit filter, month lengths, the
// program version, the two-way choice and the rules-service question. The dialog routines
// (Mensagem, Pergunta, ...) are in data/ui/FuncoesGeraisUi.h.
#include <QString>
#include <QVariant>
#include <functional>

// True when the text is empty or holds only blanks (code 32); tabs and line breaks are not blanks.
bool TextoEmBranco(const QString& texto);

// "0" put in front until the text is at least `largura` long (ZerosEsquerda(4, "7") = "0007").
QString ZerosEsquerda(int largura, const QString& texto);

// The characters "0" to "9" of the text, in order.
QString SomenteNumeros(const QString& texto);

// Day number of the last day of the month (UltimoDiaMes(2, 2024) = 29).
quint16 UltimoDiaMes(quint16 mes, quint16 ano);

// Days of the month of a text "MMYYYY" as text: "31", "30", "29" or "28" (Gregorian leap years).
QString DiasDoMes(const QString& texto);

// The program's four-part version ("1.0.3.12"); with a title that is not blank,
// title + " (" + version + ")".
QString VersaoSistema(const QString& texto);

// The line break of messages built by the data modules: a carriage return alone.
QString QuebraLinha();

QVariant IifVariant(bool condicao, const QVariant& seVerdadeiro, const QVariant& seFalso);

// The session's rules-service answer to UtilizaNaturezaReceita2018. Start-up points
// ServicoNaturezaReceita2018 at the PCASP data module; without it the call raises.
extern std::function<bool()> ServicoNaturezaReceita2018;
bool UsaNaturezaReceita2018();
