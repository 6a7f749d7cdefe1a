#include "app/InicioFluxo.h"

#include "attachments/FluxoZOMPIntegracao.h"
#include "data/ui/FuncoesGeraisUi.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <future>

std::shared_ptr<TFluxoZOMP> CriaFluxoZOMP(const QString& StringConexao, const QString& Login, const QString& Senha)
{
    const auto aviso = [](const QString& texto) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [texto] { MensagemOK(texto, TMsgDlgType::mtError); }, Qt::QueuedConnection);
    };
    auto promessa = std::make_shared<std::promise<std::shared_ptr<TFluxoZOMP>>>();
    std::future<std::shared_ptr<TFluxoZOMP>> resultado = promessa->get_future();
    QThreadPool::globalInstance()->start([promessa, StringConexao, Login, Senha, aviso] {
        try {
            promessa->set_value(std::make_shared<TFluxoZOMPIntegracao>(StringConexao, Login, Senha, QStringLiteral("-1"), aviso));
        } catch (...) {
            promessa->set_value(nullptr);
        }
    });
    return resultado.get();
}
