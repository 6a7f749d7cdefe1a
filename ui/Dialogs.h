#pragma once
// TDialogs: the one place through which the attachment code asks or tells the user something.
// Each dialog is a small object behind a one-operation interface, made fresh for each use; the
// facade's class operations make it, call it and drop it. Message boxes and text inputs dim and
// block the main window while they are up (TBlockUI). Main thread only; the toasts hand
// themselves to the main thread.
#include "ui/DialogTimer.h"

#include <QDialog>
#include <QFileDialog>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class DataSet;
class Field;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

enum class TFileTypes { ALL = 0, TEXT, IMAGE_ALL, DATA_BASE, EXECUTABLE, DLL, XML, TXT_ZIP, EXCEL, CSV };
using TFilesTypes = std::vector<TFileTypes>;

enum class TSelectDirOption { sdHidePinnedPlaces, sdNoDereferenceLinks, sdForceShowHidden, sdAllowMultiselect };
using TSelectDirOptions = std::vector<TSelectDirOption>;

class IDialogModalContract {
public:
    virtual ~IDialogModalContract() = default;
    virtual void Show(const QString& AContent, bool InException) = 0;
};
using IDialogModal = std::shared_ptr<IDialogModalContract>;

class IDialogModalConfirmContract {
public:
    virtual ~IDialogModalConfirmContract() = default;
    virtual bool Show(const QString& AContent) = 0;
};
using IDialogModalConfirm = std::shared_ptr<IDialogModalConfirmContract>;
using IDialogCheckConfirm = IDialogModalConfirm;

class IDialogInputBoxContract {
public:
    virtual ~IDialogInputBoxContract() = default;
    virtual QString Show(const QString& ADescription, const QString& ADefault) = 0;
};
using IDialogInputBox = std::shared_ptr<IDialogInputBoxContract>;

class IDialogInputQueryContract {
public:
    virtual ~IDialogInputQueryContract() = default;
    virtual bool Show(const QString& ADescription, QString& ANewString) = 0;
};
using IDialogInputQuery = std::shared_ptr<IDialogInputQueryContract>;

class IDialogFilesContract {
public:
    virtual ~IDialogFilesContract() = default;
    virtual QString Show(const TFilesTypes& AFilesTypes, const QString& ATitle) = 0;
};
using IDialogFiles = std::shared_ptr<IDialogFilesContract>;

class IDialogDirectoryContract {
public:
    virtual ~IDialogDirectoryContract() = default;
    virtual QString Show(const QString& ADescription, const QString& AInitialDirectory, const TSelectDirOptions& AOptions) = 0;
};
using IDialogDirectory = std::shared_ptr<IDialogDirectoryContract>;

// The text a cell shows, from the field's value and the text the grid would show.
using TGetDisplayText = std::function<QString(const QVariant& valor, const QString& texto)>;

class IDialogSelectContract {
public:
    virtual ~IDialogSelectContract() = default;
    virtual IDialogSelectContract& AddColumn(const QString& AFieldName, const QString& ATitle) = 0;
    virtual IDialogSelectContract& AddColumn(const QString& AFieldName, const QString& ATitle, int AWidth,
                                             TGetDisplayText AOnGetDisplayText) = 0;
    virtual IDialogSelectContract& Width(int AValue) = 0;
    virtual IDialogSelectContract& MultiSelect(bool AValue) = 0;
    virtual IDialogSelectContract& MultiSelectField(Field* AField) = 0;
    // Shows the window modally; True when it closed with "Confirmar (F2)". Without a dataset it
    // raises "DataSet not assigned!" before anything is shown.
    virtual bool Show(const QString& ACaption, bool AColumnAutoWidth) = 0;
    virtual IDialogSelectContract& DataSet(::DataSet* ADataSet) = 0;
};
using IDialogSelect = std::shared_ptr<IDialogSelectContract>;

class TDialogModalInfo final : public IDialogModalContract {
public:
    static IDialogModal New();
    void Show(const QString& AContent, bool InException) override;
};
class TDialogModalWarning final : public IDialogModalContract {
public:
    static IDialogModal New();
    void Show(const QString& AContent, bool InException) override;
};
class TDialogModalError final : public IDialogModalContract {
public:
    static IDialogModal New();
    void Show(const QString& AContent, bool InException) override;
};
class TDialogModalConfirm final : public IDialogModalConfirmContract {
public:
    static IDialogModalConfirm New();
    bool Show(const QString& AContent) override;
};
class TDialogCheckConfirm final : public IDialogModalConfirmContract {
public:
    static IDialogCheckConfirm New();
    bool Show(const QString& AContent) override;
};
class TDialogInputBox final : public IDialogInputBoxContract {
public:
    static IDialogInputBox New();
    QString Show(const QString& ADescription, const QString& ADefault) override;
};
class TDialogInputQuery final : public IDialogInputQueryContract {
public:
    static IDialogInputQuery New();
    bool Show(const QString& ADescription, QString& ANewString) override;
};
class TDialogFileOpen final : public IDialogFilesContract {
public:
    static IDialogFiles New();
    QString Show(const TFilesTypes& AFilesTypes, const QString& ATitle) override;
};
class TDialogFileSave final : public IDialogFilesContract {
public:
    static IDialogFiles New();
    QString Show(const TFilesTypes& AFilesTypes, const QString& ATitle) override;
};
class TDialogSelectDirectory final : public IDialogDirectoryContract {
public:
    static IDialogDirectory New();
    QString Show(const QString& ADescription, const QString& AInitialDirectory, const TSelectDirOptions& AOptions) override;
};

class TFrmDialogSelect;

class TDialogSelect final : public IDialogSelectContract {
public:
    static IDialogSelect New();
    TDialogSelect();
    ~TDialogSelect() override;
    IDialogSelectContract& AddColumn(const QString& AFieldName, const QString& ATitle) override;
    IDialogSelectContract& AddColumn(const QString& AFieldName, const QString& ATitle, int AWidth,
                                     TGetDisplayText AOnGetDisplayText) override;
    IDialogSelectContract& Width(int AValue) override;
    IDialogSelectContract& MultiSelect(bool AValue) override;
    IDialogSelectContract& MultiSelectField(Field* AField) override;
    bool Show(const QString& ACaption, bool AColumnAutoWidth) override;
    IDialogSelectContract& DataSet(::DataSet* ADataSet) override;
    TFrmDialogSelect* Form() const { return FFormSelect; }

private:
    TFrmDialogSelect* FFormSelect;
};

class TDialogs {
public:
    static void Info(const QString& AContent, bool InException = false);
    static void Warning(const QString& AContent, bool InException = false);
    static void Error(const QString& AContent, bool InException = false);
    static bool Confirm(const QString& AContent);
    static bool ConfirmCheck(const QString& AContent);
    static QString InputBox(const QString& ADescription, const QString& ADefault);
    static bool InputQuery(const QString& ADescription, QString& ANewString);
    static QString OpenFile(TFileTypes AFileType, const QString& ATitle);
    static QString OpenFile(const TFilesTypes& AFilesTypes, const QString& ATitle);
    static QString SaveFile(const TFilesTypes& AFilesTypes, const QString& ATitle);
    static QString SelectDirectory(const QString& ADescription, const QString& AInitialDirectory,
                                   const TSelectDirOptions& AOptions = {});
    static IDialogSelect Select();
    static void TimerInfo(const QString& AContent);
    static void TimerWarning(const QString& AContent);

    // The filter text of the kinds as the dialogs take it: each kind's text followed by "|".
    static QString Filtro(const TFilesTypes& AFilesTypes);
    static QString TextoFiltro(TFileTypes AFileType);
    // The same filter in Qt's form: "Text file (*.txt);;CSV (*.csv)".
    static QString FiltroQt(const QString& AFiltro);
    // The caption of the boxes: the application's title.
    static QString Titulo();
};

// The acknowledgement dialog of ConfirmCheck.
class TFrmCheckDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCheckDialog(QWidget* parent = nullptr);
    QLabel* lblMensagem;
    QCheckBox* chkCiente;
    QPushButton* btnConfirmar;
    QPushButton* btnCancelar;
};

// The search-and-pick window of Select.
class TFrmDialogSelect final : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDialogSelect(QWidget* parent = nullptr);
    ~TFrmDialogSelect() override;

    struct Coluna {
        QString campo;
        QString titulo;
        int largura = 0;
        TGetDisplayText texto;
    };
    void AddColumn(Coluna c);
    void SetDataSet(::DataSet* ds) { FDataSet = ds; }
    ::DataSet* GetDataSet() const { return FDataSet; }
    void SetMultiSelect(bool v) { FMultiSelect = v; }
    void SetMultiSelectField(Field* f) { FMultiSelectField = f; }
    void SetColumnAutoWidth(bool v) { m_autoLargura = v; }

    // The filter expression of a search over the fields: after a leading blank,
    // (upper(F1) like '%TEXT%') or (upper(F2) like '%TEXT%') ...; inner quotes doubled.
    static QString ExpressaoFiltro(const QStringList& campos, const QString& texto);
    void Filtrar();
    QString FiltroAtual() const { return m_filtro; }
    // Whether a column header is centred (width 100 or less).
    bool CabecalhoCentralizado(int coluna) const;

    QLineEdit* edtPesquisa;
    QPushButton* btnFiltrar;
    QTableView* grdDados;
    QPushButton* btnPrimeiro;
    QPushButton* btnAnterior;
    QPushButton* btnProximo;
    QPushButton* btnUltimo;
    QPushButton* btnConfirmar;
    QPushButton* btnCancelar;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    class Modelo;
    void Sincroniza();
    ::DataSet* FDataSet = nullptr;
    bool FMultiSelect = false;
    Field* FMultiSelectField = nullptr;
    bool m_autoLargura = false;
    QString m_filtro;
    Modelo* m_modelo;
    std::vector<Coluna> m_colunas;
};
