#pragma once
// Value objects of the rules service: the two result objects of the account lookups and the
// expense-nature and revenue-code keys of the chart-of-accounts tables.
#include "pcasp/IPCASP.h"

#include <QString>
#include <optional>

// State value of a two-letter code, matched without regard to case; no value for any other text.
std::optional<TPCASPUF> StrToPCASPUF(const QString& UF);
// Two-letter code of a state value.
QString PCASPUFToStr(TPCASPUF Uf);

class TPCASPDespesaResult : public IPCASPDespesaResult {
public:
    QString GetContaDebito() const override { return FContaDebito; }
    QString GetFiltroDebito() const override { return FFiltroDebito; }
    QString GetContaCredito() const override { return FContaCredito; }
    QString GetFiltroCredito() const override { return FFiltroCredito; }
    void SetContaDebito(const QString& Value) override { FContaDebito = Value; }
    void SetContaCredito(const QString& Value) override { FContaCredito = Value; }
    void SetFiltroDebito(const QString& Value) override { FFiltroDebito = Value; }
    void SetFiltroCredito(const QString& Value) override { FFiltroCredito = Value; }

private:
    QString FFiltroCredito;
    QString FFiltroDebito;
    QString FContaCredito;
    QString FContaDebito;
};

class TPCASPReceitaResult : public IPCASPReceitaResult {
public:
    QString GetCONTA_BALCO_PATRIM_V() const override { return FCONTA_BALCO_PATRIM_V; }
    QString GetCONTA_BALCO_PATRIM_C() const override { return FCONTA_BALCO_PATRIM_C; }
    QString GetFILTRO_BALCO_PATRIM_V() const override { return FFILTRO_BALCO_PATRIM_V; }
    QString GetFILTRO_BALCO_PATRIM_C() const override { return FFILTRO_BALCO_PATRIM_C; }
    void SetCONTA_BALCO_PATRIM_V(const QString& Value) override { FCONTA_BALCO_PATRIM_V = Value; }
    void SetCONTA_BALCO_PATRIM_C(const QString& Value) override { FCONTA_BALCO_PATRIM_C = Value; }
    void SetFILTRO_BALCO_PATRIM_V(const QString& Value) override { FFILTRO_BALCO_PATRIM_V = Value; }
    void SetFILTRO_BALCO_PATRIM_C(const QString& Value) override { FFILTRO_BALCO_PATRIM_C = Value; }

private:
    QString FCONTA_BALCO_PATRIM_V;
    QString FFILTRO_BALCO_PATRIM_V;
    QString FCONTA_BALCO_PATRIM_C;
    QString FFILTRO_BALCO_PATRIM_C;
};

// An expense nature split into its parts (3.3.90.39.00 and longer codes).
class TCatec {
public:
    explicit TCatec(const QString& Value);

    QString Categoria;
    QString Grupo;
    QString Modalidade;
    QString Elemento;
    QString Desdobro;
    QString Subdesdobro;

    // Dotted form.
    QString ToString() const;
    // Key of TABCATEC for the state: the parts without dots, then the sub-element or the state's
    // default one. `_Exerc` is not used.
    QString ToString(TPCASPUF Uf, const QString& _Exerc) const;

    // Default sub-element of an expense nature of the state (a run of zeros).
    static QString SubdesdobroPadrao(TPCASPUF Uf);
};

// A revenue code, dotted or not.
class TCodre {
public:
    explicit TCodre(const QString& Value) : Codre(Value) {}
    // Key of tabreceita: the digits without dots cut to the width of the state and exercise band.
    // A year that is no whole number raises the integer conversion error.
    QString ToString(TPCASPUF Uf, const QString& _Exerc) const;
    // Width of the key for the state and exercise year.
    static int Tamanho(TPCASPUF Uf, int Ano);

private:
    QString Codre;
};
