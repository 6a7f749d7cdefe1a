#include "app/InicioFluxo.h"

#include "attachments/FluxoZOMPIntegracao.h"
#include "data/ui/FuncoesGeraisUi.h"

#include <QMetaObject>
#include <QTextDocumentFragment>
#include <QThreadPool>

#include <mutex>

namespace {

// Carries the task's calls to the main thread while its owner lives. The owner's destruction
// clears the target under the lock, and Qt drops the calls already posted to it, so a late task
// reaches nothing.
struct Canal {
    std::mutex trava;
    QObject* alvo = nullptr;

    void Posta(std::function<void()> f)
    {
        std::lock_guard l(trava);
        if (alvo)
            QMetaObject::invokeMethod(alvo, std::move(f), Qt::QueuedConnection);
    }
};

class Receptor final : public QObject {
public:
    Receptor(QObject* dono, std::shared_ptr<Canal> canal) : QObject(dono), m_canal(std::move(canal))
    {
        std::lock_guard l(m_canal->trava);
        m_canal->alvo = this;
    }
    ~Receptor() override
    {
        std::lock_guard l(m_canal->trava);
        m_canal->alvo = nullptr;
    }

private:
    std::shared_ptr<Canal> m_canal;
};

} // namespace

QString TextoCaixaFalhaLogin(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().trimmed();
}

void IniciaFluxoZOMP(QObject* dono, const QString& StringConexao, const QString& Login, const QString& Senha,
                     std::function<void(std::shared_ptr<TFluxoZOMP>)> aoTerminar)
{
    auto canal = std::make_shared<Canal>();
    auto* receptor = new Receptor(dono, canal);
    const auto aviso = [canal](const QString& html) {
        canal->Posta([html] { MensagemOK(TextoCaixaFalhaLogin(html), TMsgDlgType::mtError); });
    };
    QThreadPool::globalInstance()->start([canal, receptor, StringConexao, Login, Senha, aviso, aoTerminar] {
        std::shared_ptr<TFluxoZOMP> fluxo;
        try {
            fluxo = std::make_shared<TFluxoZOMPIntegracao>(StringConexao, Login, Senha, QStringLiteral("-1"), aviso);
        } catch (...) {
            // the session works without attachments
        }
        canal->Posta([receptor, fluxo, aoTerminar] {
            aoTerminar(fluxo);
            receptor->deleteLater();
        });
    });
}
