// INI files: any bytes are read; a write reads back as written, leaves every other key reading as
// it did and keeps every other line's bytes.
#include "fuzz/FuzzCheck.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Win1252.h"

#include <QFile>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

namespace {

const QByteArray kBom("\xEF\xBB\xBF", 3);

const QString& arquivo()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    return path;
}

void grava(const QByteArray& bytes)
{
    QFile f(arquivo());
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(f.write(bytes) == bytes.size());
}

QByteArray le()
{
    QFile f(arquivo());
    FUZZ_CHECK(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The file's lines without the mark, line breaks and carriage returns at their ends.
std::vector<QByteArray> linhas(QByteArray bytes)
{
    if (bytes.startsWith(kBom))
        bytes.remove(0, kBom.size());
    std::vector<QByteArray> out;
    if (bytes.isEmpty())
        return out;
    for (QByteArray l : bytes.split('\n')) {
        while (l.endsWith('\r'))
            l.chop(1);
        out.push_back(l);
    }
    if (bytes.endsWith('\n'))
        out.pop_back();
    return out;
}

bool mesmoNome(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

struct Leitura {
    QString secao, chave, valor;
};

std::vector<Leitura> leTudo(const IniFile& ini)
{
    std::vector<Leitura> out;
    for (const QString& s : ini.ReadSections())
        for (const QString& k : ini.ReadSection(s))
            out.push_back({s, k, ini.ReadString(s, k, QStringLiteral("\x01"))});
    return out;
}

// A name from the file (so writes hit existing sections and keys) or a new one from the input.
QString nome(FuzzedDataProvider& p, const QStringList& existentes)
{
    if (!existentes.isEmpty() && p.ConsumeBool())
        return existentes.at(p.ConsumeIntegralInRange<int>(0, existentes.size() - 1));
    return FuzzText(p.ConsumeRandomLengthString(12));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider p(data, size);
    const auto preferida = static_cast<IniFile::Encoding>(p.ConsumeIntegralInRange<int>(0, 2));
    const bool nomesDoArquivo = p.ConsumeBool();
    const std::string escolhas = p.ConsumeBytesAsString(p.ConsumeIntegralInRange<size_t>(0, 64));
    const QString valor = FuzzText(p.ConsumeRandomLengthString(24));
    const QByteArray original = QByteArray::fromStdString(p.ConsumeRemainingBytesAsString());
    grava(original);

    IniFile ini(arquivo(), false, preferida);
    const std::vector<Leitura> antes = leTudo(ini);
    FuzzedDataProvider q(reinterpret_cast<const uint8_t*>(escolhas.data()), escolhas.size());
    const QString secao = nome(q, nomesDoArquivo ? ini.ReadSections() : QStringList());
    const QString chave = nome(q, nomesDoArquivo ? ini.ReadSection(secao) : QStringList());

    const bool existia = ini.ValueExists(secao, chave);
    const QString valorAntes = ini.ReadString(secao, chave, QString());
    try {
        ini.WriteString(secao, chave, valor);
        ini.UpdateFile();
    } catch (const IniFileError& e) {
        FUZZ_CHECK(e.kind() == IniFileError::Kind::InvalidText);
        FUZZ_CHECK(le() == original);
        return 0;
    }

    const IniFile depois(arquivo());
    const bool semPerda = ini.encoding() != IniFile::Encoding::Win1252
                          || isWin1252Encodable(secao + chave + valor);
    if (semPerda)
        FUZZ_CHECK(depois.ReadString(secao, chave, QStringLiteral("\x01")) == valor);
    for (const Leitura& l : antes)
        if (!(mesmoNome(l.secao, secao) && mesmoNome(l.chave, chave)))
            FUZZ_CHECK(depois.ReadString(l.secao, l.chave, QStringLiteral("\x01")) == l.valor);

    // Lines: unchanged when the key already read the value, one line replaced when it existed,
    // one or two lines added otherwise; the mark stays as it was.
    const QByteArray escrito = le();
    if (existia && valorAntes == valor) {
        FUZZ_CHECK(escrito == original);
        return 0;
    }
    if (!original.isEmpty())
        FUZZ_CHECK(escrito.startsWith(kBom) == original.startsWith(kBom));
    const std::vector<QByteArray> a = linhas(original), b = linhas(escrito);
    if (existia) {
        FUZZ_CHECK(a.size() == b.size());
        int diferentes = 0;
        for (size_t i = 0; i < a.size(); ++i)
            diferentes += a[i] != b[i];
        // A character WIN1252 lacks is written as '?': the line may come out as it was.
        FUZZ_CHECK(diferentes == 1 || (!semPerda && diferentes == 0));
    } else {
        FUZZ_CHECK(b.size() == a.size() + 1 || b.size() == a.size() + 2);
        size_t j = 0;
        for (const QByteArray& l : a) {
            while (j < b.size() && b[j] != l)
                ++j;
            FUZZ_CHECK(j < b.size());
            ++j;
        }
    }
    return 0;
}
