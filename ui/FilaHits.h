#pragma once
// A small bounded queue of background jobs with one worker thread, in the order they were added.
// Adding never waits: when the queue is full or closed the job is dropped. An exception thrown by
// a job ends that job only. Encerra stops taking jobs and gives the worker a bounded time to finish
// what is queued; a worker still busy after that is let go (it keeps only the queue's own state
// alive and ends after its current job), so closing never waits longer than asked.
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class TFilaHits {
public:
    explicit TFilaHits(int capacidade);
    ~TFilaHits(); // Encerra(0 ms)
    TFilaHits(const TFilaHits&) = delete;
    TFilaHits& operator=(const TFilaHits&) = delete;

    // Queues the job; false (job dropped) when the queue holds `capacidade` jobs or is closed.
    bool Adiciona(std::function<void()> tarefa);
    // Stops taking jobs and waits at most `espera` for the queued jobs and the running one to end.
    // Jobs not started by then are dropped. True when the worker ended in time. Called from the
    // worker itself (a job that releases the queue's owner), it waits for nothing.
    bool Encerra(std::chrono::milliseconds espera);
    int Capacidade() const { return m_capacidade; }

private:
    struct Estado;
    static void Trabalha(const std::shared_ptr<Estado>& estado);

    const int m_capacidade;
    std::shared_ptr<Estado> m_estado;
    std::thread m_thread;
};
