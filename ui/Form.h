#pragma once
// TForm: the program's form base. On every showing of the form (modal or not, not when a
// minimized window comes back), after the form's own show handling, it
//   1. reports the showing to usage analytics as a page view whose page and title are the form's
//      class name, unless that name is on the exclusion list (compared exactly);
//   2. limits the form's linked-code edit, when it has one, to 4 characters: the first of the
//      names "EDITVINCCOD", "EDTVC", "EDVINCOD", "EDVINCODIGO", "EDTVINCODIGO" (in that order,
//      object names compared without regard to case) found among the form's own widgets gets
//      its writable "maxLength" property set; one without that property is left alone and the
//      later names are not tried.
// While analytics is off (not configured) only step 2 runs; the hit is queued, never waited for.
//
// A form adopts it with one line in its constructor, giving its own class name:
//
//     TForm::Adota(this, QStringLiteral("TfrmMotivoDescricao"));
//
// The forms built on it: TFrmPrincipalVelmorask, TfrmMotivoDescricao, TFLocalizaEmpGrupo,
// TFrmPesqGenerica and TfrmClassTemaTransversal.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

class TForm : public QObject {
    Q_OBJECT
public:
    // Makes `form` a form built on this base; `nomeClasse` names the page views.
    static void Adota(QWidget* form, const QString& nomeClasse);
    // The class name the form adopted the base with; empty for a form that did not.
    static QString NomeClasse(const QWidget* form);

    // Form classes that send no page view.
    static const QStringList& Exclusoes();
    static const QStringList& NomesEditVinculo();
    static constexpr int kTamanhoCodigoVinculo = 4;

    // The first widget of the form whose object name equals one of the names (without regard to
    // case), trying the names in order; widgets of other windows and of other forms built on this
    // base inside it are not the form's own. Null when none matches.
    static QObject* FindFirstComponent(QWidget* form, const QStringList& nomes);
    // Sets the property (name compared without regard to case) when the component has it and it
    // can be written; otherwise does nothing.
    static void SetPropertyValue(QObject* componente, const QString& propriedade, const QVariant& valor);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    TForm(QWidget* form, const QString& nomeClasse);
    void DoShow();

    QWidget* m_form;
    QString m_nomeClasse;
    bool m_dentro = false;
};
