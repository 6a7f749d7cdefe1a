#pragma once
// Answering every message box of a widget test with a button chosen by its text.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers every message box that comes up, while the object lives, with the button `escolhe`
// gives for its text; records the texts.
class Respostas : public QObject {
public:
    explicit Respostas(std::function<QMessageBox::StandardButton(const QString&)> escolhe)
        : m_escolhe(std::move(escolhe))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == m_ultima)
                return;
            m_ultima = box;
            textos << box->text();
            if (QAbstractButton* b = box->button(m_escolhe(box->text())))
                b->click();
            else
                box->reject();
        });
        m_timer.start();
    }
    QStringList textos;

private:
    std::function<QMessageBox::StandardButton(const QString&)> m_escolhe;
    QTimer m_timer;
    QPointer<QMessageBox> m_ultima;
};
