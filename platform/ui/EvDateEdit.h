#pragma once
// TEvDateEdit: masked date edit with its own date value and a button that opens the popup month
// calendar; TEvDBDateEdit: the same over a date field of a dataset. Typed dates are completed,
// corrected or rejected on leaving (rules in EvDateRegras.h).
#include "platform/ui/EvDateRegras.h"

#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <functional>

class QLabel;
class QTableWidget;
class QToolButton;
class DataSet;
class Field;

class TEvDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEvDateEdit(QWidget* parent = nullptr);
    ~TEvDateEdit() override;

    Qt::Alignment Alignment() const { return alignment(); }
    void SetAlignment(Qt::Alignment a) { setAlignment(a); }
    bool AssumeDefault = true;
    bool AutoHideCalendar = true;
    QChar BaseChar() const { return m_baseChar; }
    void SetBaseChar(QChar c);           // a null character is refused
    bool Century() const { return m_century; }
    void SetCentury(bool v);
    int OverCentury() const { return m_overCentury; }
    void SetOverCentury(int v);          // 0..99
    QChar Separador() const { return m_sep; }
    void SetSeparador(QChar c);          // "/" (pt-BR) by default
    // The years taken from the keyboard; a date typed outside them is rejected.
    evdate::Faixa FaixaAnos;

    virtual QString DateText() const;
    virtual void SetDateText(const QString& texto);
    virtual double DateValue() const { return m_valor; }
    virtual void SetDateValue(double v);
    QDate Data() const { return evdate::DeValor(DateValue()); }
    void SetData(const QDate& d) { SetDateValue(evdate::ParaValor(d)); }
    bool EmptyDate() const { return DateValue() <= evdate::DataVazia; }
    // The date in the display format, empty without a date: what a screen hands on.
    QString TextoData() const;
    // The last date typed was rejected (the field shows it in red with the reason as its tip) and
    // nothing has been typed since.
    bool Rejeitada() const { return m_rejeitada; }
    static const QString kDataInvalida;

    bool EnabledBtn() const;
    void SetEnabledBtn(bool v);
    QPixmap Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap& p);     // a null picture reloads the default one
    QString HintBtn() const;
    void SetHintBtn(const QString& h);
    bool ShowButton() const { return m_showButton; }
    void SetShowButton(bool v);
    QToolButton* Botao() const { return m_botao; }

    // When set, the button (and the key "C") calls it instead of opening the calendar.
    std::function<void()> OnBtnClick;
    // Called when a date is rejected; without it the control beeps.
    std::function<void()> OnDateError;

    virtual void ShowCalendar();
    // The current date (tests may fix it).
    static std::function<QDate()> Hoje;

signals:
    void Alterou();  // change event (not while the mask is being set)
    void Saiu();     // exit event: only when the date was accepted

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

    virtual bool SeculoCurto() const { return true; }
    // Leaving, steps past the completion: false keeps the focus in the control.
    virtual bool Sair();
    void Remascara();
    void Exibe(const QDate& d);
    void Rejeita();
    void PulaSeparador();
    void Cola();
    void AoMudarTexto();
    void MarcaRejeitada(bool sim);
    QString Normalizado() const;
    // The date of a normalised text, when it is one and its year within FaixaAnos.
    QDate DataDigitada(const QString& normalizado) const;

    double m_valor = evdate::DataVazia;
    bool m_editando = false;
    bool m_mascarando = false;
    bool m_rejeitada = false;

private:
    void Posiciona();
    QChar m_sep;
    QChar m_baseChar = u'_';
    bool m_century = true;
    int m_overCentury = 0;
    bool m_showButton = false;
    QPixmap m_glyph;
    QToolButton* m_botao = nullptr;
};

// Data-aware date edit over a date field of a dataset. The owner calls DadosAlterados() after the
// dataset's current row or state changes (scroll, open, edit, cancel).
class TEvDBDateEdit : public TEvDateEdit {
    Q_OBJECT
public:
    explicit TEvDBDateEdit(QWidget* parent = nullptr);

    void SetDataSource(DataSet* ds, const QString& campo);
    DataSet* DataSource() const { return m_ds; }
    QString DataField() const { return m_campo; }
    Field* CampoLigado() const;
    bool AutoEdit = true;                // the data source puts the dataset into edit mode

    double DateValue() const override;
    void DadosAlterados();               // shows the field's value
    // Writes the text into the field (blank clears it); false when the date was rejected.
    bool AtualizaRegistro();
    void ShowCalendar() override;
    void RecebeData(const QDate& d);     // a date picked in the calendar

protected:
    void focusInEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool SeculoCurto() const override { return false; }
    bool Sair() override;

private:
    bool Editando() const;
    void EntraEdicao();
    DataSet* m_ds = nullptr;
    QString m_campo;
};

// The popup month calendar: 7 x 7 grid of 25 x 15 cells, the first row with the short day names,
// six weeks of days from the Sunday on or before the first of the month.
class TFrmDateEdCal : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDateEdCal(QWidget* parent = nullptr);

    // The one calendar of each kind (plain / data-aware), made on first use.
    static TFrmDateEdCal* Instancia(bool dataAware);

    void Prepara(TEvDateEdit* dono);     // owner and active date (today when empty), then fills
    void Preenche();
    QDate DataAtiva() const { return m_ativa; }
    void DefineAtiva(const QDate& d);    // a click on a day
    void MoveMes(int meses);             // up-down control: 1 (12 with Shift, 120 with Ctrl)
    void Escolhe();                      // double click / Enter: hands the date to the owner
    QDate DataDaCelula(int linha, int coluna) const;
    QString TextoCelula(int linha, int coluna) const;
    QString TituloMes() const;
    QTableWidget* Grade() const { return m_grade; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Seleciona();
    QPointer<TEvDateEdit> m_dono;
    QDate m_ativa;
    QVector<QDate> m_dias;
    QLabel* m_mes = nullptr;
    QWidget* m_painelMes = nullptr;
    QTableWidget* m_grade = nullptr;
    bool m_mudandoCelula = false;
    QPoint m_ultimoMouse;
};
