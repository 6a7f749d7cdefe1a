#pragma once
// The controls of a send screen as tests see them (the interfaces of reporting/core/Tela.h): memos
// that keep their lines, message dialogs and the reason dialog that record what they were asked and
// answer as told, and the active tab.
#include "reporting/core/Tela.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

// A memo that keeps every line added; `aoAdicionar` sees each line as it arrives (on the run's
// thread), so a test can change the court's answers or stop the run between records.
class MemoTeste : public IMemo {
public:
    QStringList linhas;
    std::function<void(const QString&)> aoAdicionar;
    void Clear() override { linhas.clear(); }
    void AddLine(const QString& l) override
    {
        linhas.append(l);
        if (aoAdicionar)
            aoAdicionar(l);
    }
    QString Text() const override { return linhas.join(QStringLiteral("\r\n")); }
    void SetText(const QString& t) override { linhas = QStringList{t}; }
    bool Contem(const QString& l) const { return linhas.contains(l); }
};

class MensagensTeste : public IMensagens {
public:
    struct Mensagem {
        QString texto;
        TTipoMensagem tipo;
    };
    QList<Mensagem> mensagens;
    QStringList perguntas;
    bool resposta = true;
    void Mensagem(const QString& t, TTipoMensagem tipo) override { mensagens.append({t, tipo}); }
    bool Pergunta(const QString& t) override
    {
        perguntas.append(t);
        return resposta;
    }
    QStringList Textos() const
    {
        QStringList r;
        for (const auto& m : mensagens)
            r.append(m.texto);
        return r;
    }
};

// The reason dialog: answers in order (nothing: closed without OK), and what it was asked.
class MotivoTeste : public IMotivo {
public:
    std::deque<std::optional<QString>> respostas;
    QStringList titulos;
    QList<int> tamanhos;
    std::optional<QString> PedeMotivo(const QString& titulo, int tamanho) override
    {
        titulos.append(titulo);
        tamanhos.append(tamanho);
        if (respostas.empty())
            return std::nullopt;
        auto r = respostas.front();
        respostas.pop_front();
        return r;
    }
};

class AbasTeste : public IAbas {
public:
    int aba = 0;
    int ActivePageIndex() const override { return aba; }
};

