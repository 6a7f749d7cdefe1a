#pragma once
// Handing work between the main thread and Qt's thread pool (Qt Core only):
//  - NaThreadPrincipal runs a procedure on the main thread and waits for it; called on the main
//    thread (or without an application object) it runs at once. The main thread must be running
//    its event loop (a modal dialog's loop counts) while another thread waits here.
//  - ExecutaEmSegundoPlano runs the work on a thread of the global pool; an exception that leaves
//    the work goes to the application's exception handler on the main thread and no further; then,
//    always, the final procedure runs on the main thread while the pool thread waits for it.
//    It returns at once.
#include <functional>

void NaThreadPrincipal(const std::function<void()>& procedimento);
bool NaThreadPrincipalAgora();
void ExecutaEmSegundoPlano(std::function<void()> trabalho, std::function<void()> final);
