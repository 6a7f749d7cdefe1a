/*
 * Edits dates through an input mask in a line edit, binds the same edit to a dataset field, and
 * offers the month calendar that both open. While the user types, each text change is normalised
 * and parsed into m_valor; losing the focus runs Sair, which completes the text through
 * evdate::AoSair and either lets the focus go or calls Rejeita to take it back. While m_mascarando
 * is raised, text changes still update m_valor but emit no Alterou; m_editando marks a visit to
 * the field that has not ended yet. The calendar windows are shared between edits, so Prepara must
 * name the owner before one is shown, and Escolhe passes the chosen date to that owner.
 */
#include "platform/ui/EvDateEdit.h"

#include "platform/db/DataSet.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QToolTip>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

// Called each time a rule needs today's date, never cached, so a form left open past midnight
// works with the new day.
std::function<QDate()> TEvDateEdit::Hoje = [] { return QDate::currentDate(); };

const QString TEvDateEdit::kDataInvalida = QStringLiteral("Data inválida, favor redigitá-la.");

namespace {
// The default picture of the calendar button: a small calendar page.
QPixmap glyphPadrao()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(64, 64, 64));
    g.setBrush(Qt::white);
    // The one-pixel pen makes the outline cover x 1 to 14 and y 2 to 14, so the red band below
    // starts at 2,3 to stay inside it.
    g.drawRect(1, 2, 13, 12);
    g.fillRect(2, 3, 12, 3, QColor(128, 0, 0));
    // Gives rows 8, 10 and 12 and columns 3, 6, 9 and 12: twelve dots for the days.
    for (int y = 8; y < 14; y += 2)
        for (int x = 3; x < 14; x += 3)
            g.drawPoint(x, y);
    return p;
}
} // namespace

// ---- TEvDateEdit -------------------------------------------------------------------------------

TEvDateEdit::TEvDateEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_sep(evdate::Separador)
    , m_glyph(glyphPadrao())
{
    m_botao = new QToolButton(this);
    m_botao->setObjectName(QStringLiteral("TEvBtnDateEdit"));
    m_botao->setIcon(QIcon(m_glyph));
    // Without focus of its own, a click on the button does not take the focus from the edit, so
    // Sair does not run just because the calendar is being opened.
    m_botao->setFocusPolicy(Qt::NoFocus);
    m_botao->setCursor(Qt::ArrowCursor);
    m_botao->setVisible(false);
    // OnBtnClick is looked up at the click, so it may be set or removed at any time. ShowCalendar
    // is virtual, which lets the data-aware edit open its own calendar from this same connection.
    connect(m_botao, &QToolButton::clicked, this, [this] {
        if (OnBtnClick)
            OnBtnClick();
        else
            ShowCalendar();
    });
    // Connected once the button exists; from here on every change of text, typed or set by code,
    // passes through AoMudarTexto.
    connect(this, &QLineEdit::textChanged, this, [this] { AoMudarTexto(); });
    Posiciona();
}

TEvDateEdit::~TEvDateEdit() = default;

void TEvDateEdit::SetBaseChar(QChar c)
{
    if (c.isNull() || c == m_baseChar)
        return;
    // Taken before the change so that the date can be written again in the new form. With the
    // focus, Remascara rereads the date from the text instead, because the mask is in use.
    const double v = DateValue();
    m_baseChar = c;
    if (hasFocus())
        Remascara();
    else
        SetDateValue(v);
}

void TEvDateEdit::SetCentury(bool v)
{
    if (v == m_century)
        return;
    // Same order as in SetBaseChar: read the value, switch the format, then show it again, so that
    // switching between two and four year digits does not lose the date.
    const double d = DateValue();
    m_century = v;
    if (hasFocus())
        Remascara();
    else
        SetDateValue(d);
}

void TEvDateEdit::SetOverCentury(int v)
{
    // A value outside the range leaves the previous one in place.
    if (v >= 0 && v <= 99)
        m_overCentury = v;
}

void TEvDateEdit::SetSeparador(QChar c)
{
    if (!c.isNull())
        m_sep = c;
}

QString TEvDateEdit::Normalizado() const
{
    return evdate::Normaliza(text(), m_sep, m_overCentury, Hoje());
}

QDate TEvDateEdit::DataDigitada(const QString& normalizado) const
{
    const QDate d = evdate::DataDoTexto(normalizado, SeculoCurto(), Hoje());
    // Both limits are inclusive. A date outside them is treated just like text that is no date at
    // all.
    if (!d.isValid() || d.year() < FaixaAnos.anoMinimo || d.year() > FaixaAnos.anoMaximo)
        return QDate();
    return d;
}

void TEvDateEdit::AoMudarTexto()
{
    // Runs even while m_mascarando is on. That is why Exibe and Remascara assign m_valor again
    // after their own setText: a date set by code may lie outside FaixaAnos, and this line would
    // have turned it into no date.
    m_valor = evdate::ParaValor(DataDigitada(Normalizado()));
    // Only a change not made under the flag removes the red mark and is announced; redrawing the
    // mask is not an edit.
    if (!m_mascarando) {
        MarcaRejeitada(false);
        emit Alterou();
    }
}

QString TEvDateEdit::TextoData() const
{
    return EmptyDate() ? QString() : Data().toString(evdate::FormatoExibicao(m_sep, m_century));
}

void TEvDateEdit::MarcaRejeitada(bool sim)
{
    // Called with false at every keystroke, so an unchanged state returns before the palette and
    // tip are touched.
    if (m_rejeitada == sim)
        return;
    m_rejeitada = sim;
    QPalette p = palette();
    // The normal colour is read from the application's palette, because this widget's own palette
    // holds the red by then.
    p.setColor(QPalette::Text, sim ? QColor(Qt::red) : QApplication::palette(this).color(QPalette::Text));
    setPalette(p);
    setToolTip(sim ? kDataInvalida : QString());
    if (sim)
        QToolTip::showText(mapToGlobal(QPoint(0, height())), kDataInvalida, this);
    else
        QToolTip::hideText();
}

QString TEvDateEdit::DateText() const
{
    // An empty date gives zeros here, for instance 00/00/0000 with "/" and a four-digit year,
    // whereas TextoData gives an empty string for it.
    if (EmptyDate())
        return QStringLiteral("00") + m_sep + QStringLiteral("00") + m_sep
               + (m_century ? QStringLiteral("0000") : QStringLiteral("00"));
    return Data().toString(evdate::FormatoExibicao(m_sep, m_century));
}

void TEvDateEdit::SetDateText(const QString& texto)
{
    // The text is normalised as if typed, but the resulting date is not checked against FaixaAnos
    // here.
    const QString n = evdate::Normaliza(texto, m_sep, m_overCentury, Hoje());
    SetDateValue(evdate::ParaValor(evdate::DataDoTexto(n, SeculoCurto(), Hoje())));
}

void TEvDateEdit::SetDateValue(double v)
{
    // A number that DeValor cannot turn into a date is stored as DataVazia, so m_valor does not
    // keep an unusable value.
    m_valor = evdate::DeValor(v).isValid() ? v : evdate::DataVazia;
    Exibe(evdate::DeValor(m_valor));
}

void TEvDateEdit::Exibe(const QDate& d)
{
    const double v = evdate::ParaValor(d);
    m_mascarando = true;
    if (!d.isValid()) {
        // With the focus the mask stays, so that the user can go on typing. Without it the mask is
        // removed, or the empty field would keep showing its blanks and separators.
        if (!hasFocus())
            setInputMask(QString());
        clear();
    } else {
        // The mask is set before the text because setText fits the text to the mask in force.
        if (hasFocus() || m_editando)
            setInputMask(evdate::Mascara(m_sep, m_century, m_baseChar));
        setText(d.toString(evdate::FormatoExibicao(m_sep, m_century)));
    }
    // Assigned after the text, since the change handler has just recomputed m_valor from what is
    // displayed.
    m_valor = v;
    m_mascarando = false;
    if (hasFocus())
        selectAll();
}

void TEvDateEdit::Remascara()
{
    // The date has to be read before clear() below. Text that does not yet form a date is dropped,
    // as only a valid date is written back under the new mask.
    const QDate d = evdate::DataDoTexto(Normalizado(), SeculoCurto(), Hoje());
    m_mascarando = true;
    clear();
    setInputMask(evdate::Mascara(m_sep, m_century, m_baseChar));
    if (d.isValid())
        setText(d.toString(evdate::FormatoExibicao(m_sep, m_century)));
    m_valor = evdate::ParaValor(d);
    m_mascarando = false;
}

void TEvDateEdit::focusInEvent(QFocusEvent* e)
{
    m_mascarando = true;
    // m_editando is still true when the focus returns from a popup or another window, or after a
    // rejection. The mask is then not rebuilt, which keeps the half-typed or refused text for the
    // user to continue.
    if (!m_editando)
        Remascara();
    // Raised a second time because Remascara lowers the flag when it ends.
    m_mascarando = true;
    QLineEdit::focusInEvent(e);
    selectAll();
    m_editando = true;
    update();
    m_mascarando = false;
}

void TEvDateEdit::Rejeita()
{
    MarcaRejeitada(true);
    if (OnDateError)
        OnDateError();
    else
        QApplication::beep();
    selectAll();
    // The focus is still on its way to another widget while this runs inside focusOutEvent, so
    // taking it back waits for the event loop. Passing this as context cancels the call if the
    // edit is destroyed first.
    QTimer::singleShot(0, this, [this] { setFocus(); });
}

bool TEvDateEdit::Sair()
{
    const evdate::Saida s =
        evdate::AoSair(text(), m_sep, m_century, m_overCentury, AssumeDefault, SeculoCurto(), Hoje(), FaixaAnos);
    if (!s.aceita) {
        // The refused text stays visible for correction but carries no value. m_valor is emptied
        // after setText, because the change handler sets it from the text.
        m_mascarando = true;
        setText(s.texto);
        m_valor = evdate::DataVazia;
        m_mascarando = false;
        Rejeita();
        return false;
    }
    // The flag is down here, so Alterou is emitted if completing the date changed the text, and
    // not if it was already complete.
    setText(s.texto);
    m_editando = false;
    const QDate d = DataDigitada(s.texto);
    m_valor = evdate::ParaValor(d);
    // Accepted without a date: the mask goes, so the field shows as really empty instead of as
    // blanks between separators.
    if (!d.isValid()) {
        m_mascarando = true;
        setInputMask(QString());
        clear();
        m_mascarando = false;
    }
    update();
    return true;
}

void TEvDateEdit::focusOutEvent(QFocusEvent* e)
{
    // Returning before Sair leaves m_editando true, which is what makes focusInEvent keep the
    // unfinished text afterwards.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason) {
        // The calendar or another window took the focus for a moment: the user is still here.
        QLineEdit::focusOutEvent(e);
        return;
    }
    // Sair comes before the base handler, so slots on editingFinished see the completed text. Saiu
    // follows both and is skipped when the date was refused.
    const bool aceito = Sair();
    QLineEdit::focusOutEvent(e);
    if (aceito)
        emit Saiu();
}

void TEvDateEdit::PulaSeparador()
{
    // A separator typed at the start of a part (right after a separator, as after two digits of
    // the day) only confirms the part already left; elsewhere it ends the part being typed.
    const QString t = displayText();
    // The position is looked up in displayText, which keeps the mask's blanks as the cursor does;
    // text() leaves them out. With __/__/____ and a 5 typed, the cursor is at 1, the next
    // separator at 2, and the cursor jumps to 3. After 05 it already stands at 3 with a separator
    // at 2, so nothing moves. In the last part no separator follows and the key has no effect.
    const int cursor = cursorPosition();
    if (cursor > 0 && t.at(cursor - 1) == m_sep)
        return;
    const int pos = t.indexOf(m_sep, cursor);
    if (pos >= 0)
        setCursorPosition(pos + 1);
}

void TEvDateEdit::Cola()
{
    // Needed because read-only stops only the user's own editing; the setText below would still
    // change the field.
    if (isReadOnly())
        return;
    const QString colado = QGuiApplication::clipboard()->text();
    if (colado.trimmed().isEmpty())
        return;
    const QString t = evdate::TextoColado(colado, m_sep, m_overCentury, Hoje());
    // An empty field without the focus has no mask, so one is set before the pasted date goes in.
    if (inputMask().isEmpty())
        setInputMask(evdate::Mascara(m_sep, m_century, m_baseChar));
    // Replaces the whole content rather than inserting at the cursor.
    setText(t);
    if (hasFocus())
        setCursorPosition(displayText().size());
}

void TEvDateEdit::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu();
    // The standard menu's paste action is recognised by the object name Qt gives it and rewired to
    // Cola, so pasting from the menu follows the same rules as pasting by key.
    for (QAction* a : menu->actions()) {
        if (a->objectName() == u"edit-paste") {
            a->disconnect();
            connect(a, &QAction::triggered, this, [this] { Cola(); });
        }
    }
    // popup() returns at once while the menu stays open, so the menu has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void TEvDateEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        // Not typed: the form's dialog keys (default / cancel button) act on it.
        e->ignore();
        return;
    }
    const QString t = e->text();
    if (e->matches(QKeySequence::Paste)) {
        Cola();
        return;
    }
    // The letter never reaches the text, even with the button disabled. A hidden button still
    // works from the key, since click() only requires it to be enabled. Ctrl and Alt combinations
    // are left to the line edit.
    if ((t == u"C" || t == u"c") && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (m_botao->isEnabled())
            m_botao->click();
        return;
    }
    // The dot counts as a separator whatever m_sep is. Neither is passed on to QLineEdit, which
    // leaves the cursor movement to PulaSeparador.
    if (t == u"." || (t.size() == 1 && t.at(0) == m_sep)) {
        PulaSeparador();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TEvDateEdit::mousePressEvent(QMouseEvent* e)
{
    const bool tinhaFoco = hasFocus();
    QLineEdit::mousePressEvent(e);
    if (!tinhaFoco)
        selectAll();
}

bool TEvDateEdit::EnabledBtn() const
{
    return m_botao->isEnabled();
}

void TEvDateEdit::SetEnabledBtn(bool v)
{
    m_botao->setEnabled(v);
}

void TEvDateEdit::SetGlyph(const QPixmap& p)
{
    m_glyph = p.isNull() ? glyphPadrao() : p;
    // A strip of up to 4 square images: the first one is the button's picture.
    int n = 1;
    // A 64 x 16 strip gives n = 4 and the button shows its first 16 x 16 image; 80 x 16 would be
    // five images, so n stays 1 and the whole picture is used. The height is tested first to avoid
    // dividing by zero.
    if (m_glyph.height() > 0 && m_glyph.width() % m_glyph.height() == 0 && m_glyph.width() / m_glyph.height() <= 4)
        n = m_glyph.width() / m_glyph.height();
    m_botao->setIcon(QIcon(m_glyph.copy(0, 0, m_glyph.width() / n, m_glyph.height())));
}

QString TEvDateEdit::HintBtn() const
{
    return m_botao->toolTip();
}

void TEvDateEdit::SetHintBtn(const QString& h)
{
    m_botao->setToolTip(h);
}

void TEvDateEdit::SetShowButton(bool v)
{
    m_showButton = v;
    Posiciona();
}

void TEvDateEdit::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    Posiciona();
}

void TEvDateEdit::Posiciona()
{
    // Also clears the right text margin, so the text gets back the room the button had.
    if (!m_showButton) {
        m_botao->setVisible(false);
        setTextMargins(0, 0, 0, 0);
        return;
    }
    const QRect c = contentsRect();
    // The button is a square as high as the contents; the margin set below is 2 wider, so text
    // does not run under it. A height of 20 reserves 22.
    const int lado = c.height();
    m_botao->setGeometry(c.right() - lado, c.top(), lado, lado);
    m_botao->setVisible(true);
    setTextMargins(0, 0, lado + 2, 0);
}

void TEvDateEdit::ShowCalendar()
{
    TFrmDateEdCal* cal = TFrmDateEdCal::Instancia(false);
    const QPoint xy = mapToGlobal(QPoint(0, 0));
    const QRect tela = screen() ? screen()->availableVirtualGeometry() : QRect(0, 0, 1920, 1080);
    // Normally the calendar opens at the field's left edge and just below it. If it would pass the
    // right edge of the screen area, it is aligned to the field's right edge instead: a 100 wide
    // field at x 1800 on a 1920 wide screen gives 1800 - 79 - 2 = 1719 for the 179 wide calendar.
    // The next line does the same vertically, opening it above the field when there is no room
    // below.
    const int x = xy.x() + cal->width() > tela.right() ? xy.x() - (cal->width() - width()) - 2 : xy.x() - 2;
    const int y = xy.y() + cal->height() > tela.bottom() ? xy.y() - cal->height() - 2 : xy.y() + height() - 3;
    cal->move(x, y);
    cal->Prepara(this);
    // Blocks until the calendar closes. The return code is not needed, since Escolhe has already
    // set the date by then.
    cal->exec();
}

// ---- TEvDBDateEdit -----------------------------------------------------------------------------

TEvDBDateEdit::TEvDBDateEdit(QWidget* parent)
    : TEvDateEdit(parent)
{
    // Nothing can be typed until a field is bound and its dataset is editing; DadosAlterados lifts
    // both restrictions.
    setReadOnly(true);
    SetEnabledBtn(false);
}

void TEvDBDateEdit::SetDataSource(DataSet* ds, const QString& campo)
{
    // The pointer is kept without ownership and used at every refresh, so pass null here before
    // the dataset is destroyed.
    m_ds = ds;
    m_campo = campo;
    DadosAlterados();
}

Field* TEvDBDateEdit::CampoLigado() const
{
    // Looked up at each use instead of being stored, so closing or reopening the dataset leaves no
    // old pointer behind. Callers must expect null.
    return m_ds && m_ds->Active() && !m_campo.isEmpty() ? m_ds->FindField(m_campo) : nullptr;
}

bool TEvDBDateEdit::Editando() const
{
    return m_ds && (m_ds->State() == DataSetState::Edit || m_ds->State() == DataSetState::Insert);
}

double TEvDBDateEdit::DateValue() const
{
    // The value is worked out from the text on each call instead of from m_valor, and FaixaAnos is
    // not applied to it.
    const QString n = Normalizado();
    if (evdate::EmBranco(n))
        return evdate::DataVazia;
    return evdate::ParaValor(evdate::DataDoTexto(n, false, Hoje()));
}

void TEvDBDateEdit::DadosAlterados()
{
    Field* f = CampoLigado();
    SetEnabledBtn(f != nullptr);
    setReadOnly(!Editando());
    // Showing another record is not an edit by the user, so Alterou is held back.
    m_mascarando = true;
    if (!f) {
        setInputMask(QString());
        clear();
        m_mascarando = false;
        return;
    }
    setInputMask(evdate::Mascara(Separador(), Century(), BaseChar()));
    if (f->IsNull() || f->AsString().isEmpty())
        clear();
    else
        setText(f->AsDate().toString(evdate::FormatoExibicao(Separador(), Century())));
    m_mascarando = false;
    // While browsing, the new value is selected whole; during editing the cursor is left where the
    // user has it.
    if (hasFocus() && !Editando())
        selectAll();
}

void TEvDBDateEdit::EntraEdicao()
{
    if (!m_ds || Editando() || !CampoLigado())
        return;
    if (AutoEdit)
        m_ds->Edit();
    // Read back from the dataset's state rather than assumed: without AutoEdit, or if Edit() did
    // not change the state, the field stays read-only.
    setReadOnly(!Editando());
}

bool TEvDBDateEdit::AtualizaRegistro()
{
    Field* f = CampoLigado();
    // With no field or no editing there is nothing to write, which counts as success so that
    // leaving the control is not blocked.
    if (!f || !Editando())
        return true;
    const QString n = Normalizado();
    // Tested before AoSair, so blank text clears the field instead of going through date
    // completion.
    if (evdate::EmBranco(n)) {
        f->Clear();
        return true;
    }
    const evdate::Saida s =
        evdate::AoSair(n, Separador(), Century(), OverCentury(), AssumeDefault, false, Hoje(), FaixaAnos);
    if (!s.aceita) {
        Rejeita();
        return false;
    }
    f->SetValue(evdate::DataDoTexto(s.texto, false, Hoje()));
    return true;
}

bool TEvDBDateEdit::Sair()
{
    const evdate::Saida s =
        evdate::AoSair(text(), Separador(), Century(), OverCentury(), AssumeDefault, false, Hoje(), FaixaAnos);
    if (!s.aceita) {
        Rejeita();
        return false;
    }
    // Unlike the base class, the completed text is put in under the flag, so the completion emits
    // no Alterou.
    m_mascarando = true;
    setText(s.texto);
    m_mascarando = false;
    try {
        if (!AtualizaRegistro())
            return false;
    } catch (...) {
        // If writing to the field throws, the focus is brought back as after a rejection, and the
        // exception then goes on to the caller.
        selectAll();
        QTimer::singleShot(0, this, [this] { setFocus(); });
        m_editando = false;
        throw;
    }
    m_editando = false;
    // Shows the field again after writing, so the control displays what the dataset holds and not
    // what was typed.
    DadosAlterados();
    return true;
}

void TEvDBDateEdit::focusInEvent(QFocusEvent* e)
{
    m_editando = true;
    DadosAlterados();
    QLineEdit::focusInEvent(e);
    selectAll();
    update();
}

void TEvDBDateEdit::keyPressEvent(QKeyEvent* e)
{
    // Restores the field's value and consumes the key, so unlike in the base class it does not
    // reach the form's cancel button. The dataset's edit state is left as it is.
    if (e->key() == Qt::Key_Escape) {
        DadosAlterados();
        selectAll();
        e->accept();
        return;
    }
    const QString t = e->text();
    // The keys that would change the text. The dataset has to enter edit mode before the base
    // class sees them, because the read-only edit would ignore them; arrows and letters do not
    // start an edit.
    const bool poeEmEdicao = e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete
                             || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut)
                             || (e->key() == Qt::Key_Insert && (e->modifiers() & Qt::ShiftModifier))
                             || (t.size() == 1 && (t.at(0).isDigit() || t.at(0) == Separador() || t.at(0) == u'.'));
    if (poeEmEdicao)
        EntraEdicao();
    TEvDateEdit::keyPressEvent(e);
}

void TEvDBDateEdit::ShowCalendar()
{
    // No calendar is offered when the dataset is not editing and may not be put into editing from
    // here.
    if (!m_ds || (!AutoEdit && !Editando()))
        return;
    TFrmDateEdCal* cal = TFrmDateEdCal::Instancia(true);
    const QPoint xy = mapToGlobal(QPoint(0, height() - 3));
    cal->move(xy.x() - 2, xy.y());
    cal->Prepara(this);
    // Shown without blocking, unlike the plain edit's calendar, so this returns before a date is
    // chosen.
    cal->show();
}

void TEvDBDateEdit::RecebeData(const QDate& d)
{
    EntraEdicao();
    m_mascarando = true;
    setInputMask(evdate::Mascara(Separador(), Century(), BaseChar()));
    m_mascarando = false;
    // Set with the flag lowered again, so a picked date emits Alterou as a typed one does.
    setText(d.toString(evdate::FormatoExibicao(Separador(), Century())));
}

// ---- TFrmDateEdCal -----------------------------------------------------------------------------

TFrmDateEdCal::TFrmDateEdCal(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("FrmDateEdCal"));
    // Seven columns of 25 plus two margins of 2 make 179. Seven rows of 15, the margins and the
    // spacing of 1 take 110 of the 131, leaving 21 for the month bar; change these sizes together.
    setFixedSize(179, 131);
    setStyleSheet(QStringLiteral("TFrmDateEdCal { background: #000040; }"));
    auto* fundo = new QVBoxLayout(this);
    fundo->setContentsMargins(2, 2, 2, 2);
    fundo->setSpacing(1);

    m_painelMes = new QWidget(this);
    m_painelMes->setObjectName(QStringLiteral("PanMonth"));
    m_painelMes->setAutoFillBackground(true);
    auto* lm = new QHBoxLayout(m_painelMes);
    lm->setContentsMargins(1, 0, 1, 0);
    auto* fechar = new QToolButton(m_painelMes);
    fechar->setObjectName(QStringLiteral("BtnClose"));
    fechar->setText(QStringLiteral("x"));
    fechar->setFixedSize(14, 14);
    connect(fechar, &QToolButton::clicked, this, &QDialog::reject);
    m_mes = new QLabel(QStringLiteral("Janeiro/2000"), m_painelMes);
    m_mes->setAlignment(Qt::AlignCenter);
    auto* volta = new QToolButton(m_painelMes);
    volta->setObjectName(QStringLiteral("UpDownMonthDown"));
    volta->setArrowType(Qt::LeftArrow);
    volta->setFixedSize(14, 14);
    auto* avanca = new QToolButton(m_painelMes);
    avanca->setObjectName(QStringLiteral("UpDownMonthUp"));
    avanca->setArrowType(Qt::RightArrow);
    avanca->setFixedSize(14, 14);
    // The keys are read at the moment of the click. Ctrl is tested first, so Ctrl with Shift moves
    // 120 months.
    auto passo = [] {
        const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
        return m & Qt::ControlModifier ? 120 : m & Qt::ShiftModifier ? 12 : 1;
    };
    connect(volta, &QToolButton::clicked, this, [this, passo] { MoveMes(-passo()); });
    connect(avanca, &QToolButton::clicked, this, [this, passo] { MoveMes(passo()); });
    lm->addWidget(fechar);
    lm->addWidget(m_mes, 1);
    lm->addWidget(volta);
    lm->addWidget(avanca);
    fundo->addWidget(m_painelMes);

    m_grade = new QTableWidget(7, 7, this);
    m_grade->setObjectName(QStringLiteral("StrGrid"));
    m_grade->horizontalHeader()->hide();
    m_grade->verticalHeader()->hide();
    m_grade->horizontalHeader()->setDefaultSectionSize(25);
    m_grade->verticalHeader()->setDefaultSectionSize(15);
    m_grade->horizontalHeader()->setMinimumSectionSize(1);
    m_grade->verticalHeader()->setMinimumSectionSize(1);
    m_grade->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grade->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setShowGrid(false);
    QFont f = m_grade->font();
    f.setPixelSize(10);
    m_grade->setFont(f);
    fundo->addWidget(m_grade, 1);
    // Row 0 holds the day names and is not a date. Clicking a grey day makes it active, which
    // turns the grid to its month.
    connect(m_grade, &QTableWidget::cellClicked, this, [this](int l, int c) {
        if (!m_mudandoCelula && l > 0)
            DefineAtiva(DataDaCelula(l, c));
    });
    connect(m_grade, &QTableWidget::cellDoubleClicked, this, [this](int l, int c) {
        if (l > 0) {
            DefineAtiva(DataDaCelula(l, c));
            Escolhe();
        }
    });
    m_painelMes->installEventFilter(this);
    // Mouse events over a table go to its viewport, so the filter is installed there and not on
    // the table.
    m_grade->viewport()->installEventFilter(this);
}

TFrmDateEdCal* TFrmDateEdCal::Instancia(bool dataAware)
{
    // A QPointer turns null when its window is destroyed, so the next call creates a new one. The
    // window has no parent to delete it, hence the deletion tied to aboutToQuit.
    static QPointer<TFrmDateEdCal> simples;
    static QPointer<TFrmDateEdCal> dados;
    QPointer<TFrmDateEdCal>& p = dataAware ? dados : simples;
    if (!p) {
        p = new TFrmDateEdCal();
        p->setObjectName(dataAware ? QStringLiteral("FrmDBDateEdCal") : QStringLiteral("FrmDateEdCal"));
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, p.data(), &QObject::deleteLater);
    }
    return p;
}

void TFrmDateEdCal::Prepara(TEvDateEdit* dono)
{
    // Held in a QPointer, so an owner destroyed while the calendar is open is seen as null instead
    // of being called.
    m_dono = dono;
    const QDate d = dono ? dono->Data() : QDate();
    m_ativa = d.isValid() ? d : TEvDateEdit::Hoje();
    Preenche();
}

QString TFrmDateEdCal::TituloMes() const
{
    const QChar sep = m_dono ? m_dono->Separador() : QChar(u'/');
    QString t = QLocale().monthName(m_ativa.month(), QLocale::LongFormat) + sep + QString::number(m_ativa.year());
    // Some locales write month names in lower case: março becomes Março. Only an initial from a to
    // z is raised.
    if (!t.isEmpty() && t.at(0) >= u'a' && t.at(0) <= u'z')
        t[0] = t.at(0).toUpper();
    return t;
}

void TFrmDateEdCal::Preenche()
{
    m_dias = evdate::GradeCalendario(m_ativa);
    for (int c = 0; c < 7; ++c) {
        // Qt numbers the days from Monday = 1 to Sunday = 7, so column 0 asks for 7 and columns 1
        // to 6 for their own number.
        const int diaSemana = c == 0 ? 7 : c; // Sunday first
        auto* it = new QTableWidgetItem(QLocale().dayName(diaSemana, QLocale::ShortFormat));
        it->setTextAlignment(Qt::AlignCenter);
        it->setFlags(Qt::ItemIsEnabled);
        it->setForeground(palette().color(QPalette::Highlight));
        it->setBackground(palette().color(QPalette::Button));
        m_grade->setItem(0, c, it);
    }
    // Six weeks of seven days; m_dias must hold all 42 dates. Index 10 lands in row 2, column 3,
    // as row 0 is the heading. setItem deletes the item it replaces, so refilling does not pile up
    // items.
    for (int i = 0; i < 42; ++i) {
        const QDate d = m_dias.at(i);
        auto* it = new QTableWidgetItem(QString::number(d.day()));
        it->setTextAlignment(Qt::AlignCenter);
        if (d.month() != m_ativa.month())
            it->setForeground(Qt::gray);
        m_grade->setItem(1 + i / 7, i % 7, it);
    }
    m_mes->setText(TituloMes());
    // Comes last because replacing the dates moves the active day to another cell.
    Seleciona();
}

void TFrmDateEdCal::Seleciona()
{
    const int i = static_cast<int>(m_dias.indexOf(m_ativa));
    if (i < 0)
        return;
    m_mudandoCelula = true;
    m_grade->setCurrentCell(1 + i / 7, i % 7);
    m_mudandoCelula = false;
}

QDate TFrmDateEdCal::DataDaCelula(int linha, int coluna) const
{
    // The inverse of the placement in Preenche: row 2, column 3 gives 10. The heading row always
    // gives a negative index, -1 at most, and so an invalid date.
    const int i = (linha - 1) * 7 + coluna;
    return i >= 0 && i < m_dias.size() ? m_dias.at(i) : QDate();
}

QString TFrmDateEdCal::TextoCelula(int linha, int coluna) const
{
    const QTableWidgetItem* it = m_grade->item(linha, coluna);
    return it ? it->text() : QString();
}

void TFrmDateEdCal::DefineAtiva(const QDate& d)
{
    if (!d.isValid())
        return;
    // The year is compared too, since the same month of another year needs a new grid. Within the
    // month only the selection moves.
    const bool outroMes = d.month() != m_ativa.month() || d.year() != m_ativa.year();
    m_ativa = d;
    if (outroMes)
        Preenche();
    else
        Seleciona();
}

void TFrmDateEdCal::MoveMes(int meses)
{
    m_ativa = evdate::MoveMeses(m_ativa, meses);
    Preenche();
}

void TFrmDateEdCal::Escolhe()
{
    if (m_dono) {
        // The data-aware edit is tested first because its dataset must enter edit mode before the
        // text changes, which SetData would not do.
        if (auto* db = qobject_cast<TEvDBDateEdit*>(m_dono.data()))
            db->RecebeData(m_ativa);
        else
            m_dono->SetData(m_ativa);
        m_dono->setFocus();
        m_dono->selectAll();
    }
    accept();
}

void TFrmDateEdCal::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Escolhe();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmDateEdCal::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange)
        return;
    QPalette p = m_painelMes->palette();
    if (isActiveWindow()) {
        p.setColor(QPalette::Window, QColor(0x2B, 0x44, 0x53)); // 5456939
        p.setColor(QPalette::WindowText, Qt::white);
    } else {
        p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Inactive, QPalette::Highlight));
        p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Inactive, QPalette::HighlightedText));
        // Losing activation closes the calendar if its owner asks for that. The visibility test
        // avoids rejecting a window that is already hidden.
        if (isVisible() && m_dono && m_dono->AutoHideCalendar)
            reject();
    }
    m_painelMes->setPalette(p);
    m_mes->setPalette(p);
}

bool TFrmDateEdCal::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        m_ultimoMouse = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
    } else if (e->type() == QEvent::MouseMove && o == m_painelMes) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->buttons() & Qt::LeftButton) {
            const QPoint agora = me->globalPosition().toPoint();
            // Moves by the distance since the last event and then takes the new point as
            // reference, or earlier steps would be added again. From 100,100 to 105,98 the window
            // shifts by 5,-2.
            move(pos() + agora - m_ultimoMouse);
            m_ultimoMouse = agora;
        }
    }
    // The events are only observed, so the filtered widgets still receive their clicks.
    return QDialog::eventFilter(o, e);
}
