/*
 * Matches the rows of a spreadsheet to ledger rows through hash indexes, writes the resulting
 * protocols, and runs either job on a worker thread. The reader indexes a copy of the comparison
 * rows and returns protocols by ledger key; the writer hands its list to a TdmConfiguracoes made
 * for that call. TExecucaoComparacao wraps both in Inicia, which allows one step at a time. The
 * atomic m_parar is what the calling thread and the worker share: Para sets it, the jobs receive
 * its address, and Inicia clears it before the next step.
 */
#include "config/ComparacaoProtocolos.h"

#include "config/DmConfiguracoes.h"
#include "platform/sheet/Planilha.h"

#include <QThread>

namespace {
#define Q QStringLiteral

// The row's keys in the order they are looked up.
struct Indices {
    // Keyed by TERMOTCE for the contract amendments and by CODIGO for the other services.
    QHash<QString, qint64> principal;
    // Consulted only after a miss in principal; it stays empty when the service has no second key,
    // so that look-up then finds nothing.
    QHash<QString, qint64> segunda;
};

Indices Indexa(const QVector<TLinhaComparacao>& linhas, bool aditamento, bool segunda)
{
    Indices i;
    // The first row of a code wins, as a look-up from the first row finds it.
    for (auto it = linhas.crbegin(); it != linhas.crend(); ++it) {
        // Inserting replaces an earlier entry, and the walk goes backwards: of rows 5 and 9 with
        // the same code, 9 goes in first and 5 then takes its place.
        i.principal.insert(aditamento ? it->termo : it->codigo, it->pk);
        if (segunda && !it->codigo2.isEmpty())
            i.segunda.insert(it->codigo2, it->pk);
    }
    return i;
}
} // namespace

TLeituraPlanilha LePlanilhaComparacao(const QString& aArquivo, const QString& aTabela, bool aSegundaChave,
                                      const QVector<TLinhaComparacao>& aLinhas, const TProgressoComparacao& aProgresso,
                                      const std::atomic<bool>* aParar)
{
    const Planilha p = Planilha::AbreXls(aArquivo);
    const bool aditamento = aTabela == u"CONTRATOSADITAMENTO";
    const bool contratos = aTabela == u"CONTRATOS";
    const bool segunda =
        aSegundaChave && (aTabela == u"CADLIC_DIRETA" || contratos || aTabela == u"VIEWLIQ_AN");
    const Indices indices = Indexa(aLinhas, aditamento, segunda);
    TLeituraPlanilha r;
    // The heading row is not counted, and an empty sheet gives 0 instead of -1.
    const int total = std::max(0, p.Linhas() - 1);
    for (int linha = 2; linha <= p.Linhas(); ++linha) {
        // Tested before a row is begun, so a stopped reading holds only rows that were handled in
        // full.
        if (aParar && *aParar)
            break;
        ++r.linhasLidas;
        if (aProgresso)
            aProgresso(linha - 1, total);
        const QString codigo = AparaCelula(p.Texto(linha, 4));
        // "12/2025 (1)" has 11 characters and is looked up, while "123/2025 (1)" has 12 and is
        // skipped. A skipped row has already been counted in linhasLidas.
        if (contratos && codigo.contains(u'(') && codigo.contains(u')') && codigo.size() > 11)
            continue;
        const QString protocolo = AparaCelula(p.Texto(linha, 1));
        auto it = indices.principal.constFind(codigo);
        if (it == indices.principal.constEnd()) {
            it = indices.segunda.constFind(codigo);
            if (it == indices.segunda.constEnd())
                continue;
        }
        r.protocolos.insert(it.value(), protocolo);
    }
    return r;
}

int GravaAcertosProtocolo(const ConnectionParams& aBase, const QVector<TAcertoProtocolo>& aAcertos, QStringList& aErros,
                          const TProgressoComparacao& aProgresso, const std::atomic<bool>* aParar)
{
    TdmConfiguracoes m(aBase);
    return m.GravaAcertos(aAcertos, &aErros, aProgresso, aParar);
}

TExecucaoComparacao::TExecucaoComparacao() = default;

TExecucaoComparacao::~TExecucaoComparacao()
{
    // The worker uses this object's m_parar, so it must have ended before the members go.
    Para();
}

bool TExecucaoComparacao::Rodando() const
{
    return m_thread && m_thread->isRunning();
}

void TExecucaoComparacao::Para()
{
    m_parar = true;
    Aguarda();
}

void TExecucaoComparacao::Aguarda()
{
    if (m_thread)
        m_thread->wait();
}

void TExecucaoComparacao::Inicia(std::function<void()> corpo)
{
    // A callback still runs on the worker, where Rodando is true, so starting the next step from
    // inside aFim ends here with the exception.
    if (Rodando())
        throw std::logic_error("a comparação já está em andamento");
    // The previous thread may have only just stopped running; waiting for it makes it sound to
    // delete it in the reset below. Only then is the stop flag cleared, so a request meant for the
    // old step is never withdrawn while that step can still read it.
    Aguarda();
    m_parar = false;
    m_thread.reset(QThread::create(std::move(corpo)));
    m_thread->start();
}

void TExecucaoComparacao::LePlanilha(const QString& aArquivo, const QString& aTabela, bool aSegundaChave,
                                     QVector<TLinhaComparacao> aLinhas, TProgressoComparacao aProgresso,
                                     std::function<void(const TLeituraPlanilha&, const QString&)> aFim)
{
    // The arguments are captured by value because the caller's references may be gone while the
    // worker runs; this is captured for the stop flag. Exceptions become text here, as none may
    // leave the thread's function.
    Inicia([this, aArquivo, aTabela, aSegundaChave, linhas = std::move(aLinhas), aProgresso, aFim] {
        TLeituraPlanilha r;
        QString erro;
        try {
            r = LePlanilhaComparacao(aArquivo, aTabela, aSegundaChave, linhas, aProgresso, &m_parar);
        } catch (const PlanilhaErro& e) {
            erro = e.Texto;
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        if (aFim)
            aFim(r, erro);
    });
}

void TExecucaoComparacao::GravaAcertos(const ConnectionParams& aBase, QVector<TAcertoProtocolo> aAcertos,
                                       TProgressoComparacao aProgresso,
                                       std::function<void(int, const QStringList&, const QString&)> aFim)
{
    Inicia([this, aBase, acertos = std::move(aAcertos), aProgresso, aFim] {
        int erros = 0;
        QStringList textos;
        QString erro;
        try {
            // When this throws, erros is still 0 while textos may already hold refusals, so aFim
            // has to look at erro to tell a broken step from a complete one.
            erros = GravaAcertosProtocolo(aBase, acertos, textos, aProgresso, &m_parar);
        } catch (const DbError& e) {
            erro = e.message();
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        if (aFim)
            aFim(erros, textos, erro);
    });
}
