#pragma once
// Local stand-in of the court's e-reporting service (a LoopbackDouble): it answers as the service
// does (token, document posts on any path, cancellation, package key, partial sends, closing
// call).
#include "tests/doubles/court/LoopbackDouble.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// A document the service accepted.
struct CourtRegistro {
    QString path;
    QString codigoUg;
    QString idRemessaOnline;
    QString codigoRegistroInformacao;
    QByteArray body;
};

struct CourtPacote {
    QString chave;
    QString codigoUg;
    QString anoMes;
    bool aberto = true;
    int partes = 0;
    QByteArray finalizacao;                         // body of the closing call
};

class CourtDouble : public LoopbackDouble {
public:
    static const QString kLoginPath;                // "/autenticacao/login"
    static const QString kCancelPath;               // "/servicosGerais/cancelarPorCodigoRegistroInformacao"
    static const QByteArray kPacoteAbertoMensagem;  // "Existe outra remessa em aberto, ..."

    explicit CourtDouble(Mode mode = Mode::Http);
    ~CourtDouble() override;

    // The service's data. Without any entity registered, every non-blank code and environment
    // token is accepted; without a representative, every non-blank login is.
    void setRepresentante(const QString& usuario, const QString& senha);
    void addEntidade(const QString& codigoUg, const QString& tokenAmbiente);
    void abrirPacote(const QString& codigoUg, const QString& anoMes, const QString& chave);

    QStringList tokens() const;                     // access tokens issued, in order
    QList<CourtRegistro> registros() const;
    QStringList cancelados() const;                 // registration codes cancelled
    QList<CourtPacote> pacotes() const;

protected:
    CourtAnswer service(const CourtRequest& r) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
