/*
 * Runs queued jobs one at a time on a thread started by the constructor. Adiciona, Encerra and
 * Trabalha meet in a shared state, where one mutex guards the fields and one condition variable
 * signals both new work and the worker's end. Once closed, a queue takes no more jobs.
 */
#include "ui/FilaHits.h"

#include <condition_variable>
#include <deque>
#include <mutex>

struct TFilaHits::Estado {
    std::mutex mutex;
    std::condition_variable mudou;
    std::deque<std::function<void()>> tarefas;
    bool fechada = false;
    bool terminou = false;
};

TFilaHits::TFilaHits(int capacidade)
    : m_capacidade(capacidade > 0 ? capacidade : 1)
    , m_estado(std::make_shared<Estado>())
{
    // The thread gets its own shared_ptr copy, so the state outlives this object when Encerra
    // detaches.
    m_thread = std::thread(&TFilaHits::Trabalha, m_estado);
}

TFilaHits::~TFilaHits()
{
    Encerra(std::chrono::milliseconds(0));
}

bool TFilaHits::Adiciona(std::function<void()> tarefa)
{
    {
        std::lock_guard<std::mutex> trava(m_estado->mutex);
        if (m_estado->fechada || static_cast<int>(m_estado->tarefas.size()) >= m_capacidade)
            return false;
        m_estado->tarefas.push_back(std::move(tarefa));
    }
    m_estado->mudou.notify_all();
    return true;
}

bool TFilaHits::Encerra(std::chrono::milliseconds espera)
{
    if (!m_thread.joinable())
        return true;
    // A worker waiting for its own end would wait in vain, and joining itself would fail, so it
    // skips the wait and detaches.
    const bool doProprioTrabalhador = std::this_thread::get_id() == m_thread.get_id();
    bool terminou = false;
    {
        std::unique_lock<std::mutex> trava(m_estado->mutex);
        m_estado->fechada = true;
        m_estado->mudou.notify_all();
        if (!doProprioTrabalhador)
            terminou = m_estado->mudou.wait_for(trava, espera, [this] { return m_estado->terminou; });
        if (!terminou)
            m_estado->tarefas.clear();
    }
    m_estado->mudou.notify_all();
    if (terminou)
        m_thread.join();
    else
        m_thread.detach();
    return terminou;
}

void TFilaHits::Trabalha(const std::shared_ptr<Estado>& estado)
{
    std::unique_lock<std::mutex> trava(estado->mutex);
    for (;;) {
        // Closing alone does not end the loop: jobs still queued run first, unless Encerra has
        // cleared them.
        estado->mudou.wait(trava, [&] { return estado->fechada || !estado->tarefas.empty(); });
        if (estado->tarefas.empty())
            break;
        std::function<void()> tarefa = std::move(estado->tarefas.front());
        estado->tarefas.pop_front();
        trava.unlock();
        try {
            tarefa();
        } catch (...) {
            // A failing job ends that job only.
        }
        tarefa = nullptr; // what the job holds is released outside the lock
        trava.lock();
    }
    estado->terminou = true;
    estado->mudou.notify_all();
}
