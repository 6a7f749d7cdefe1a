#pragma once
// The attachment of its own that a controller opens to run on a worker thread: the current
// exercise's database as the FireDAC connection reaches it, with the session's database context
// and the audit context of the signed-in user set on every connect.
#include "data/Interposers.h"

#include <QString>

#include <functional>
#include <memory>

// Database text and login of the central data module's connection (WIN1252, CHAR trimmed).
ConnectionParams ConexaoDaSessao();

// A connection to aBase, not yet connected. The session's database number is taken now (on the
// creating thread); aUsuario gives the user written into the audit context at each connect.
std::unique_ptr<TFDConnection> NovaConexaoPropria(const ConnectionParams& aBase, std::function<QString()> aUsuario);
