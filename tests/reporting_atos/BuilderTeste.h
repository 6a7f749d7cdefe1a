#pragma once
// A builder of test registered under the names of the real legal-acts builders, so that every run
// of the legal-acts controller can go end to end before (and independently of) the builders of the
// two families.
#include "reporting/atos/BuildersAtos.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "reporting/core/ProtocoloTCE.h"

#include <set>
#include <stdexcept>

namespace atos_teste {

inline const QString kRepresentante = QStringLiteral("12345678000199");
inline const QString kSenhaRepresentante = QStringLiteral("Repr3sent@nte");
inline const QString kCodigoUg = QStringLiteral("0101");
inline const QString kToken = QStringLiteral("amb-prod-0101");
inline const QString kCaminhoTeste = QStringLiteral("/atosjuridicos/teste/enviar");

// A builder of test: the document holds the record filter and the settings the run gave; records
// named in `recusados` fail validation with a message, records in `excecoes` raise; the receipt is
// the ledger's rule of its kind (the works situation keys on the entity, year and month; an
// accreditation on the supplier of its code).
class TBuilderTeste : public TEtalvorJsonPadrao {
public:
    TBuilderTeste(Connection* c, TCadCli* cli, TFluxoZOMP* f, QString tipo)
        : TEtalvorJsonPadrao(c, cli, f)
        , FTipo(std::move(tipo))
    {
    }
    inline static std::set<QString> recusados;
    inline static std::set<QString> excecoes;

    bool FAteModalidade = false;
    bool FDesdobro = false;
    bool FCredenciamento = false;
    bool FApostilamento = false;
    QString FCodif;

    QString GetURI() override { return kCaminhoTeste; }
    bool MontaJson(int aEntidade, const QString& aFiltro, QStringList& aMensagens, Json::Value& aJson) override
    {
        if (excecoes.count(aFiltro))
            throw std::runtime_error(("falha de leitura " + aFiltro).toStdString());
        if (recusados.count(aFiltro)) {
            aMensagens << QStringLiteral("\rRegistro %1 recusado").arg(aFiltro);
            return false;
        }
        FChave = aFiltro;
        FEntidade = aEntidade;
        aJson["tipo"] = Json::Text(FTipo);
        aJson["filtro"] = Json::Text(aFiltro);
        aJson["codif"] = Json::Text(FCodif);
        aJson["credenciamento"] = Json::Text(FCredenciamento ? QStringLiteral("S") : QStringLiteral("N"));
        aJson["apostilamento"] = Json::Text(FApostilamento ? QStringLiteral("S") : QStringLiteral("N"));
        aJson["ateModalidade"] = Json::Text(FAteModalidade ? QStringLiteral("S") : QStringLiteral("N"));
        return true;
    }
    void GravaProtocolo() override
    {
        const TTipoProtocolo& tipo = *TipoProtocolo(FTipo);
        TReciboProtocolo r;
        r.Chave = FChave;
        r.Empresa = FEntidade;
        r.CodigoRegistro = FCodigoRegistroETalvor;
        r.IdRemessa = FIDRemessaETalvor;
        r.Usuario = FZomp_Usuario;
        r.Homologa = FHomologa;
        if (tipo.Tabela == u"CADOBRA_SITUACAO") {
            r.Chave = QString::number(FEntidade);
            r.Tipo1 = FChave.left(4);
            r.Tipo2 = FChave.mid(4);
        }
        if (tipo.Fornecedor)
            r.Desfor = dbvalue::toInt64(
                Conexao()->selectOne(QStringLiteral("SELECT FK_DESFOR FROM PROLICS WHERE NUMLIC = :N AND CODIF = :C"),
                                     {{QStringLiteral("N"), FChave}, {QStringLiteral("C"), FCodif}})
                    .values.at(0));
        TProtocoloTCE(*Conexao()).GravaRecibo(tipo, r);
    }

private:
    QString FTipo;
    int FEntidade = 0;
};

#define VM_BUILDER_TESTE(Classe, Tipo)                                                                       \
    struct Classe : TBuilderTeste {                                                                          \
        Classe(Connection* c, TCadCli* cli, TFluxoZOMP* f) : TBuilderTeste(c, cli, f, QStringLiteral(Tipo)) {} \
    }
VM_BUILDER_TESTE(TesteOcorrencia, "Ocorrência Licitação");
VM_BUILDER_TESTE(TesteHomologacao, "Homologação de Licitação");
VM_BUILDER_TESTE(TesteCompraDireta, "Compras Diretas: Dispensa/Inexigibilidade(Credenciamento)");
VM_BUILDER_TESTE(TesteSituacaoObra, "Situação da Obra ou Serviço de Engenharia");
VM_BUILDER_TESTE(TesteContratoAditamento, "Aditamentos do Contrato");
#undef VM_BUILDER_TESTE

// Registers the builders of test over whatever the families registered.
inline void RegistraBuildersTeste()
{
    RegistraBuildersAtos();
    RegistraBuilderAtos(QStringLiteral("TEtalvorJsonOcorrencia"),
                        FabricaBuilderAtos<TesteOcorrencia>(QStringLiteral("TEtalvorJsonOcorrencia")));
    RegistraBuilderAtos(QStringLiteral("TEtalvorJsonHomologacaoLicitacao"),
                        FabricaBuilderAtos<TesteHomologacao>(QStringLiteral("TEtalvorJsonHomologacaoLicitacao")));
    RegistraBuilderAtos(QStringLiteral("TEtalvorJsonCompraDireta"),
                        FabricaBuilderAtos<TesteCompraDireta>(QStringLiteral("TEtalvorJsonCompraDireta")));
    RegistraBuilderAtos(QStringLiteral("TEtalvorJsonSituacaoObra"),
                        FabricaBuilderAtos<TesteSituacaoObra>(QStringLiteral("TEtalvorJsonSituacaoObra")));
    RegistraBuilderAtos(QStringLiteral("TEtalvorJsonContratoAditamento"),
                        FabricaBuilderAtos<TesteContratoAditamento>(QStringLiteral("TEtalvorJsonContratoAditamento")));
}

} // namespace atos_teste
