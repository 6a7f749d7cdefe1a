#pragma once
// What the screen tests share: an installation whose year's database is made from the fixtures of
// the reporting screens, with the central, FireDAC and per-form settings data modules over it and
// the wait window installed, as the program's start-up makes them.
#include "data/DmFD.h"
#include "data/DmIni.h"
#include "data/Instalacao.h"
#include "data/Tdm.h"
#include "data/ui/Aguarde.h"
#include "platform/rtl/EvCriptografa.h"
#include "tests/data/InstalacaoComBase.h"

#include <initializer_list>
#include <memory>
#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// The registers' scripts: entities with their groups and rights, the shared reporting tables.
inline const QStringList kScriptsCadastros = {QStringLiteral("schema/core.sql"),      QStringLiteral("schema/log.sql"),
                                             QStringLiteral("schema/fd.sql"),        QStringLiteral("schema/entidades.sql"),
                                             QStringLiteral("schema/execucao_c.sql"), QStringLiteral("schema/audiencia.sql"),
                                             QStringLiteral("data/core.sql")};

struct AmbienteTela {
    InstalacaoComBase base;
    std::unique_ptr<Tdm> d;
    std::unique_ptr<TDmFD> fd;
    std::unique_ptr<TdmINI> ini;

    // `exercicio`: the client record's exercise (MEXER) and the program's, the database staying the
    // installation's 2025 one.
    explicit AmbienteTela(DbMode mode = DbMode::Embedded, const QStringList& scripts = kScriptsCadastros,
                          const QString& extraIni = QString(), int exercicio = 2025)
        : base(mode, QStringLiteral("2025"), extraIni, scripts)
    {
        if (exercicio != 2025)
            base.db.connect()->execute(QStringLiteral("UPDATE CADCLI SET MEXER = :A"),
                                       {{QStringLiteral("A"), QString::number(exercicio)}});
        d = std::make_unique<Tdm>();
        SetDm(d.get());
        d->TelaCarregando = MostraCarregando;
        d->DataModuleCreate();
        fd = std::make_unique<TDmFD>();
        SetDmFD(fd.get());
        ini = std::make_unique<TdmINI>();
        SetDmINI(ini.get());
        AnoExercicio = exercicio;
    }
    ~AmbienteTela()
    {
        MostraCarregando(false, QString(), 0, 0, 0);
        SetDmINI(nullptr);
        ini.reset();
        SetDmFD(nullptr);
        fd.reset();
        SetDm(nullptr);
        d.reset();
        ZOMP_Usuario.clear();
        ZOMP_Login.clear();
    }
    AmbienteTela(const AmbienteTela&) = delete;
    AmbienteTela& operator=(const AmbienteTela&) = delete;

    Connection& cnx() { return *d->Conexao; }
    QString valor(const QString& sql, const ParamList& p = {})
    {
        const Row r = cnx().selectOne(sql, p);
        return r.isEmpty() ? QString() : dbvalue::toString(r.values.at(0));
    }

    // Entity permissions of the installation: the module whose rights limit entities and the key
    // that scrambles the users' codes in PERMISSAO.
    void permissoesEntidade(const QString& modulo, const QString& chave)
    {
        Instalacao::Grava(QString::fromLatin1(Instalacao::kChaveCrip), chave, true);
        Instalacao::Grava(QStringLiteral("ModuloPermissaoEntidade"), modulo, false);
        d->Crip->SetKey(chave);
        m_chave = chave;
    }
    // A user (SENHA) with rights of `modulo` to the entities given.
    void usuario(int pk, const QString& login, const QString& codigo, const QString& modulo,
                 std::initializer_list<int> empresas)
    {
        const TEvCriptografa crip(m_chave);
        cnx().execute(QStringLiteral("INSERT INTO SENHA (PK_SENHA, LOGIN) VALUES (:PK, :L)"),
                      {{QStringLiteral("PK"), pk}, {QStringLiteral("L"), login}});
        for (int e : empresas)
            cnx().execute(QStringLiteral("INSERT INTO PERMISSAO (PK_PERMISSAO, FK_SENHA, CODIGO, MODULO, OPCAO) "
                                         "VALUES (:PK, :S, :C, :M, :O)"),
                          {{QStringLiteral("PK"), pk * 100 + e}, {QStringLiteral("S"), pk},
                           {QStringLiteral("C"), crip.TextToCriptoBin(codigo)}, {QStringLiteral("M"), modulo},
                           {QStringLiteral("O"), QString::number(e)}});
    }

private:
    QString m_chave;
};
