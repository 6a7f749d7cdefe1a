// The window services of the central data module: the wait window (through the hook that the
// program's start-up installs) and the form caption.
#include "data/FuncoesGerais.h"
#include "data/Tdm.h"

#include <QObject>

void Tdm::ShowCarregando(bool Visible, const QString& Titulo, int Parte, int Total, int SizeLabel1)
{
    // The wait window never raises.
    try {
        if (TelaCarregando)
            TelaCarregando(Visible, Titulo, Parte, Total, SizeLabel1);
    } catch (...) {
    }
}

void Tdm::CaptionForm(QObject* NameForm)
{
    if (!qrCliente->Active())
        qrCliente->Open();
    const QString titulo =
        VersaoSistema(QStringLiteral("e-Talvor ") + qrCliente->FieldByName(QStringLiteral("MEXER")).AsString());
    if (NameForm)
        NameForm->setProperty("windowTitle", titulo);
}
