#pragma once
// The token answer of the document-flow service: "access" and "refresh".
#include "platform/json/JsonDocument.h"

#include <QString>
#include <memory>

class TPravenixToken {
public:
    // The fields as the answer gives them (a missing or non-text member stays empty).
    static std::unique_ptr<TPravenixToken> FromJson(const Json::Value& resposta);

    const QString& Access() const { return FAccess; }
    const QString& Refresh() const { return FRefresh; }
    // Writing a property stores "Bearer " followed by the value.
    void SetAccess(const QString& valor) { FAccess = QStringLiteral("Bearer ") + valor; }
    void SetRefresh(const QString& valor) { FRefresh = QStringLiteral("Bearer ") + valor; }

private:
    QString FAccess;
    QString FRefresh;
};
