#pragma once
// Base of the planning documents that carry the lists of a law: its public hearings
// ("audiencias"), its attached documents as Base64 files ("documentos") and its publicity acts
// ("publicidades"). Each list is one operation that returns the array for the builder to place
// under its key and gives the count the builder writes (the rows its query returned); a missing
// hearing, document or act adds the law's message and never stops the building.
//
// Documents stored in the document-flow service (ID_FX_ARQUIVO set) are fetched through the
// session's facade; without a facade, or when the service gives nothing, the element is written
// with an empty "arquivo" and the messages of BaixaArquivoFluxo say why, so the document is not
// posted. Documents stored in the row (ARQUIVO) never touch the disk.
#include "reporting/core/EtalvorJsonPadrao.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The planning laws and changes; the value is the type of their hearings (ETALVOR_AUDIENCIA.
// TIPO_AUDIENCIA, the three laws only) and of their acts (TRANSP_ATOS_PUBLICACOES.TIPO_PUBLICIDADE).
enum class TLeiPlanejamento {
    PPA = 1,
    LDO = 2,
    LOA = 3,
    AlteracaoOrcamentaria = 4,
    AlteracaoPPA = 5,
};

class TEtalvorJsonPlanejamento : public TEtalvorJsonPadrao {
public:
    using TEtalvorJsonPadrao::TEtalvorJsonPadrao;

protected:
    // Hearings of the law (PPA, LDO or LOA) of every entity dated in 2025 or later, in the
    // register's order. A logic_error for the two change kinds.
    Json::Value Audiencias(TLeiPlanejamento aLei, QStringList& aMensagensRetorno, int& aQuantidade);
    // Documents of the law: aChave is the entity number (the three laws), the decree key (budget
    // change) or the plan change's key.
    Json::Value Documentos(TLeiPlanejamento aLei, const QVariant& aChave, QStringList& aMensagensRetorno,
                           int& aQuantidade);
    // Publicity acts of the law (the three laws: every entity; the changes: of aChave, as above).
    Json::Value Publicidades(TLeiPlanejamento aLei, const QVariant& aChave, QStringList& aMensagensRetorno,
                             int& aQuantidade);

    // The court's code of an action: TIPOACAO alone when the action is sent by that code (APENAS_ACAO
    // "S"), otherwise TIPOACAO in two digits and the action's number (characters 2 to 4 of its
    // project or activity code) in four: "2", "N", "1001" -> "020001".
    static QString CodigoAcao(const QString& aTipoAcao, const QString& aApenasAcao, const QString& aProjAtiv);
    // The same for an action number already cut from its code (the plan up to 2025).
    static QString CodigoAcaoNumero(const QString& aTipoAcao, const QString& aNumeroAcao);

    // Writes the receipt of the law just sent (FChave) as the ledger kind aTipo does.
    void GravaReciboLei(const QString& aTipo);

    // AtualizaPB with the builder's progress controls.
    void Progresso(int aTotal, int aAtual, const QString& aTexto);
    // The last progress step of every planning document.
    void ProgressoEnvio();
};
