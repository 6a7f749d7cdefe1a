#pragma once
// What a controller sees of its screen, so that controllers link no widgets: the text logs, the
// message dialogs, the question for a reason, the active tab and the wait window. A screen implements these with
// queued calls to its own thread; tests record them; a run without a screen (the scheduled
// sending) has none, and then nothing is shown. The progress bar and label are in Progresso.h.
#include <QString>

#include <optional>

// A multi-line text box (the log and JSON pages of a send screen).
class IMemo {
public:
    virtual ~IMemo() = default;
    virtual void Clear() = 0;
    // Adds a line at the end; carriage returns inside it break it into further lines.
    virtual void AddLine(const QString& linha) = 0;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& texto) = 0;
};

enum class TTipoMensagem { Informacao, Aviso, Erro };

// The modal message dialogs.
class IMensagens {
public:
    virtual ~IMensagens() = default;
    // A message with the button OK; carriage returns break lines.
    virtual void Mensagem(const QString& texto, TTipoMensagem tipo) = 0;
    // A confirmation with Yes and No; true for Yes.
    virtual bool Pergunta(const QString& texto) = 0;
};

// The reason dialog of the cancel runs: shown modally with its caption and length limit; the text
// typed when closed with OK, nothing when cancelled.
class IMotivo {
public:
    virtual ~IMotivo() = default;
    virtual std::optional<QString> PedeMotivo(const QString& titulo, int tamanhoMaximo) = 0;
};

// The page control of a send screen: which tab is in front (0 send, 1 adjustment, 2 cancel, ...).
class IAbas {
public:
    virtual ~IAbas() = default;
    virtual int ActivePageIndex() const = 0;
};

// The stay-on-top wait window of the central data module (ShowCarregando with no counter).
class IAguarde {
public:
    virtual ~IAguarde() = default;
    virtual void Mostra(const QString& titulo) = 0;
    virtual void Esconde() = 0;
};
