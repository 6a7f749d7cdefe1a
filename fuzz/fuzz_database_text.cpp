// Database texts: any text is refused or split into a host without line breaks or blanks, a port
// of digits from 1 to 65535 and a path, and the text made of those reads the same.
#include "fuzz/FuzzCheck.h"
#include "platform/db/Connection.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString texto = FuzzText(std::string(reinterpret_cast<const char*>(data), size));
    DatabaseText t;
    try {
        t = DatabaseText::parse(texto);
    } catch (const DbError& e) {
        FUZZ_CHECK(e.kind() == DbError::Kind::Usage);
        return 0;
    }
    static const QRegularExpression host(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_.-]+|\\[[0-9A-Fa-f:.]+\\]")));
    FUZZ_CHECK(!t.path.isEmpty());
    FUZZ_CHECK(t.host.isEmpty() || host.match(t.host).hasMatch());
    FUZZ_CHECK(!t.host.contains(u'\n') && !t.port.contains(u'\n'));
    if (!t.port.isEmpty()) {
        FUZZ_CHECK(!t.host.isEmpty());
        bool ok = false;
        const int porta = t.port.toInt(&ok);
        FUZZ_CHECK(ok && porta >= 1 && porta <= 65535);
        for (const QChar c : t.port)
            FUZZ_CHECK(c >= u'0' && c <= u'9');
    }
    const DatabaseText denovo = DatabaseText::parse(t.toString());
    FUZZ_CHECK(denovo.host == t.host && denovo.port == t.port && denovo.path == t.path);
    return 0;
}
