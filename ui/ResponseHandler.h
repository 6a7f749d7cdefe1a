#pragma once
// TResponseHandler shows a response (ui/Response.h) over a window: a success with a message as an
// information toast (unless the response asks not to), an error, warning or information in the
// modal box of its kind; then it moves the focus — after a success to the first editable editor
// among the owner's direct children (smallest tab order), otherwise to the component named by the
// response, or to the editor bound to the response's field — opening every tab page on the way.
// Handle may be called on any thread: everything it does to the screen runs on the main thread,
// waited for.
//
// Editors are the data-bound edits, memos, check boxes, combo boxes, date edits and radio groups
// of platform/ui and Qt's line edits; the field an editor is bound to is its DataField (the date
// edit's own, or the dynamic property "DataField" of the others), compared without regard to case.
#include "ui/Response.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class IResponseHandlerContract {
public:
    virtual ~IResponseHandlerContract() = default;
    // True when the response is a success.
    virtual bool Handle(const IResponse& AResponse) = 0;
};
using IResponseHandler = std::shared_ptr<IResponseHandlerContract>;

class TResponseHandler final : public IResponseHandlerContract {
public:
    static IResponseHandler New(QWidget* AOwner);
    explicit TResponseHandler(QWidget* AOwner) : FOwner(AOwner) {}
    bool Handle(const IResponse& AResponse) override;

    // Steps of Handle, on the main thread.
    static QString EditorDoCampo(QWidget* dono, const QString& campo);
    static void FocaComponente(QWidget* dono, const QString& nome);
    static void FocaPrimeiro(QWidget* dono);
    static bool EditorEditavel(const QWidget* w);
    static QString CampoLigado(const QWidget* w);

private:
    QPointer<QWidget> FOwner;
};
