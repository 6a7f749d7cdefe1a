#pragma once
// Shared routines with a screen: the message dialogs, the progress-bar update, the browse/edit
// mode switch of register forms and the drawing of an image in a grid cell.
#include <QColor>
#include <QRect>
#include <QString>

class QLabel;
class QPainter;
class QProgressBar;
class QWidget;
class TImageList;

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

using TMsgDlgButtons = unsigned;
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
    mbClose = 1u << 11,
};
inline constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
inline constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

// Modal results (the button pressed).
enum TModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
    mrClose = 8, mrHelp = 9, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14
};

// Modal message dialog. The caption defaults to the dialog type's ("Aviso", "Erro", "Informação",
// "Confirmação"; the program's name for custom). Carriage returns break lines.
void Mensagem(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes, const QString& titulo = QString());
void MensagemOK(const QString& texto, TMsgDlgType tipo, const QString& titulo = QString());
// The dialog with a default button; returns the modal result of the button pressed (Yes is 6).
int Pergunta(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes, TMsgDlgBtn padrao,
             const QString& titulo = QString());

// Total and completed parts of the bar (both not negative), the label's text, and an immediate
// repaint of the label.
void AtualizaBarra(QProgressBar* barra, int total, int feitas, const QString& texto, QLabel* rotulo);

// Closes a screen: its window in the main window's work area, or the screen itself.
void FechaTela(QWidget* tela);

// Browse mode and edit mode of a register form (every control it holds, by its kind).
void ModoConsulta(QWidget* form);
void ModoEdicao(QWidget* form);

// From a grid's cell drawing: when the column's field is `nomeCampo` (case ignored), fills the
// cell with the colour and draws the image centred when it fits. Errors are ignored.
void DesenhaImagemGrid(QPainter* p, const QRect& celula, const QString& campoDaColuna, const QColor& cor,
                       int indiceImagem, const TImageList& imagens, const QString& nomeCampo);
