/*
 * Points VELMORASK_INI_DIR at a fresh temporary folder on construction and puts the previous
 * environment back on destruction, so overlapping objects must be destroyed in reverse order of
 * creation.
 */
#include "tests/support/InstalacaoTeste.h"

#include <QFile>

InstalacaoTeste::InstalacaoTeste()
    : m_anterior(qgetenv("VELMORASK_INI_DIR"))
    , m_tinhaAnterior(qEnvironmentVariableIsSet("VELMORASK_INI_DIR"))
{
    m_dir.setAutoRemove(true);
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                            | QFile::WriteOther | QFile::ExeOther | QFile::ReadGroup
                                            | QFile::WriteGroup | QFile::ExeGroup);
    qputenv("VELMORASK_INI_DIR", m_dir.path().toUtf8());
}

InstalacaoTeste::~InstalacaoTeste()
{
    // An unset variable and an empty one both read back as empty bytes, so the flag decides
    // between restoring and unsetting.
    if (m_tinhaAnterior)
        qputenv("VELMORASK_INI_DIR", m_anterior);
    else
        qunsetenv("VELMORASK_INI_DIR");
}

void InstalacaoTeste::escreveIni(const QString& texto)
{
    QFile f(pasta() + QStringLiteral("ZOMP.INI"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write ZOMP.INI");
    f.write(texto.toUtf8());
}
