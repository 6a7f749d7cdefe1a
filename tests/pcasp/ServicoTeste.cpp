/*
 * Checks computed texts against expected ones stored by key, or rewrites the stored file. The
 * constructor picks the mode: comparing loads the cases up front, while writing skips the read,
 * and Confere then only collects texts for the destructor to save.
 */
#include "ServicoTeste.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

namespace {

QString Caminho(const QString& arquivo)
{
    return QStringLiteral(VELMORASK_PCASP_GOLDEN "/") + arquivo;
}

} // namespace

Golden::Golden(const QString& arquivo) : m_arquivo(arquivo)
{
    m_escreve = qEnvironmentVariable("VELMORASK_GOLDEN_ESCREVE") == QLatin1String("1");
    if (m_escreve)
        return;
    QFile f(Caminho(arquivo));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "missing golden file " << Caminho(arquivo).toStdString();
        return;
    }
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString linha = in.readLine();
        // The first tab ends the key, so a text may contain tabs but a key may not.
        const int tab = linha.indexOf(u'\t');
        if (tab < 0 || !linha.endsWith(u'|')) {
            ADD_FAILURE() << "malformed golden line: " << linha.toStdString();
            continue;
        }
        // Drops the tab and the closing bar: "k\tab|" has size 5 and tab 1, so mid(2, 2) gives
        // "ab".
        m_casos[linha.left(tab)] = linha.mid(tab + 1, linha.size() - tab - 2);
    }
}

Golden::~Golden()
{
    if (!m_escreve)
        return;
    QFile f(Caminho(m_arquivo));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << Caminho(m_arquivo).toStdString();
        return;
    }
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    // The map yields keys sorted, so file order does not depend on call order; cases not passed to
    // Confere in this run are dropped.
    for (const auto& [chave, texto] : m_novos)
        out << chave << u'\t' << texto << "|\n";
}

void Golden::Confere(const QString& chave, const QString& texto)
{
    if (m_escreve) {
        m_novos[chave] = texto;
        return;
    }
    const auto it = m_casos.find(chave);
    if (it == m_casos.end()) {
        ADD_FAILURE() << "case not in " << m_arquivo.toStdString() << ": " << chave.toStdString() << "\n"
                      << texto.toStdString();
        return;
    }
    EXPECT_EQ(texto.toStdString(), it->second.toStdString()) << chave.toStdString();
}
