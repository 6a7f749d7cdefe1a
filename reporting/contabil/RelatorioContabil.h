#pragma once
// ppMonitorContabil: the monitor of the monthly accounting packages, as a description for the
// report layer (Letter, 6.35 mm margins): the header with the scope, the title, the period and the
// situation and the column titles; one group per entity; one line per month with whether the
// package was accepted, its receipt code and date; the footer with the publisher's name and the date.
#include "platform/report/Relatorio.h"

struct TRelatorioMonitorContabil;

TRelatorio ppMonitorContabil(const TRelatorioMonitorContabil& labels);
