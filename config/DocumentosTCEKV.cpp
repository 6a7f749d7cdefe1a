// The court's catalogue of the documents attached to a procurement process.
#include "config/DmConfiguracoes.h"

#include <QHash>

namespace {

// The catalogue texts have accents and long dashes, which would be garbled if they were not
// decoded as UTF-8.
QString Q(const char* s)
{
    return QString::fromUtf8(s);
}

// The map is built on the first call and shared afterwards, so handing out a reference is valid
// for the rest of the program. The number is repeated inside the text with two digits: key 8 gives
// '08 - ...'.
const QHash<int, QString>& Descricoes()
{
    static const QHash<int, QString> d = {
        {8, Q("08 - Texto de Edital, Convite, Dispensa ou Inexigibilidade de Licitação")},
        {9, Q("09 – Texto de Contrato ou Aditivo ao Contrato")},
        {18, Q("18 - ART")},
        {19, Q("19 - Avaliação prévia")},
        {20, Q("20 - Documentos e planilhas desenvolvidos para avaliação econômico-financeira")},
        {21, Q("21 - Elementos de projeto básico")},
        {24, Q("24 - Estudos e licenças ambientais")},
        {25, Q("25 - Lei autorizativa")},
        {26, Q("26 - Orçamento estimado")},
        {27, Q("27 - Parâmetro ou indicador da aferição do equilíbrio econômico-financeiro")},
        {28, Q("28 - Projeto básico e/ou executivo")},
        {29, Q("29 - Tratamento de riscos")},
        {30, Q("30 - Licença ambiental prévia ou diretriz para o licenciamento ambiental")},
        {40, Q("40 – Estudo Técnico Preliminar (ETP)")},
        {41, Q("41 – Discriminação dos bens reversíveis")},
        {42, Q("42 – Documento de formalização de demanda")},
        {43, Q("43 – Termo de Referência")},
        {44, Q("44 - Design de software")},
        {45, Q("45 – Estimativa de despesa")},
        {46, Q("46 – Parecer jurídico/técnico")},
        {47, Q("47 – Comprovação de habilitação")},
        {48, Q("48 – Razão de escolha do contratado")},
        {49, Q("49 – Justificativa do preço")},
        {50, Q("50 - Autorização da autoridade competente")},
        {51, Q("51 – Comprovante de publicação")},
        {52, Q("52 – Justificativa de dispensa/inexigibilidade")},
        {53, Q("53 – Certificação de inexistência de imóveis públicos vagos e disponíveis")},
        {54, Q("54 – Justificativa de singularidade")},
        {55, Q("55 – Caracterização da situação emergencial ou calamitosa")},
        {73, Q("73 - Projeto de Venda (Lei 11.947/2009)")},
        {74, Q("74 - Declaração de produção própria (Lei 11.947/2009)")},
        {98, Q("98 - Anexo de Edital de Licitação")},
        {99, Q("99 - Outros")},
    };
    return d;
}

// Turns the number of an A mark into its text, counting from 1: A4 reads index 3, 'Superiores a R$
// 1.430.000,00.'. The number must lie between 1 and 11. A new text belongs at the end of the list,
// because one inserted earlier would shift the meaning of the marks already used in Selecao.
QString Aplicavel(int chave)
{
    static const QStringList a = {
        Q("Todos"),
        Q("Superiores a R$ 176.000,00."),
        Q("Superiores a R$ 330.000,00."),
        Q("Superiores a R$ 1.430.000,00."),
        Q("Superiores a R$3.300.000,00."),
        Q("Bens imóveis: Todos. Bens móveis, superiores a R$ 176.000,00."),
        Q("Bens imóveis: Superiores a R$ 176.000,00."),
        Q("Permissão de uso de bem público: Nenhum. Concessão de uso de bem público: Superiores a R$ 1.430.000,00."),
        Q("Todas as dispensas ou inexigibilidades de obras e serviços de arquitetura e engenharia que não forem emergenciais."),
        Q("Para todas as dispensas emergenciais, com base no art. 75, inc. VIII, da Lei 14.133"),
        Q("Opcional"),
    };
    return a.at(chave - 1);
}

// A list of rows in the catalogue's notation: "26P N A4", "24 N A9 opi", "98Z N A11 opc".
std::vector<TDocumentoTCEKV> Linhas(const QString& aNotacao)
{
    // As a trace, '26P N A4' becomes code 26, type Planilha, not mandatory, to be sent signed,
    // applicable above R$ 1.430.000,00. Rows keep the order of the notation, and empty notation
    // gives no rows.
    std::vector<TDocumentoTCEKV> r;
    for (const QString& item : aNotacao.split(u';', Qt::SkipEmptyParts)) {
        // The items are separated by a semicolon and a space; simplified removes that space, so
        // the first part is the code and not an empty text.
        const QStringList partes = item.simplified().split(u' ');
        TDocumentoTCEKV d;
        QString codigo = partes.at(0);
        d.tipoDado = Q("Texto");
        // The suffix has to go before toInt, which would return 0 for '26P'. A code without a
        // suffix is a text document.
        if (codigo.endsWith(u'P')) {
            d.tipoDado = Q("Planilha");
            codigo.chop(1);
        } else if (codigo.endsWith(u'Z')) {
            d.tipoDado = Q("Arquivos Compactados (ZIP e RAR)");
            codigo.chop(1);
        }
        d.codigo = codigo.toInt();
        // A code absent from the catalogue gets an empty description, with no error, so a new code
        // must be added to Descricoes too.
        d.descricao = Descricoes().value(d.codigo);
        // Mandatory and signed are the defaults; the marks that follow record only the exceptions.
        d.obrigatorio = Q("Sim");
        d.enviarAssinado = Q("Sim");
        // Marks may come in any order, and one that is not recognised is skipped silently.
        for (int i = 1; i < partes.size(); ++i) {
            const QString& p = partes.at(i);
            if (p == Q("N"))
                d.obrigatorio = Q("Não");
            else if (p == Q("D"))
                d.obrigatorio = Q("Depende dos dados");
            else if (p == Q("opc"))
                d.enviarAssinado = Q("Opcional");
            else if (p == Q("opi"))
                d.enviarAssinado = Q("Opicional");
            else if (p.startsWith(u'A'))
                d.aplicavel = Aplicavel(p.mid(1).toInt());
        }
        r.push_back(d);
    }
    return r;
}

// Picks the notation for a kind of process. One code can appear twice with different suffixes,
// giving two rows: for type 6, '26P N A4; 26 A4' makes the spreadsheet optional and the text
// mandatory, while type 7 has it the other way round. An unknown combination gives empty text.
QString Selecao(bool dispensa, const QString& licit, const QString& tipo)
{
    if (!dispensa) {
        if (tipo == Q("2"))
            return Q("8 A1; 9 D A1; 18 A5; 24 A5; 26P A5; 28 A5; 40 A1");
        // Type 3 is the one type outside the exemptions that also depends on licit; with a value
        // other than 20 or 21 it falls through to the empty result.
        if (tipo == Q("3") && licit == Q("20"))
            return Q("73 A1; 74 A1");
        if (tipo == Q("3") && licit == Q("21"))
            return Q("8 A1; 9 A1; 20P A1; 20 A1; 21 A1; 27 A1; 29 D A1; 30 D A1; 41 D A1");
        if (tipo == Q("4"))
            return Q("8 A1; 9 D A1; 19 A6; 25 N A6; 40 A1; 43 A1");
        if (tipo == Q("5"))
            return Q("8 A1; 9 D A1; 19 A8; 25 N A8; 40 A1; 43 A1");
        if (tipo == Q("6"))
            return Q("8 A1; 9 D A1; 26P N A4; 26 A4; 40 A1; 43 A1");
        if (tipo == Q("7"))
            return Q("8 A1; 9 D A1; 26P A4; 26 N A4; 40 A1; 43 A1");
        if (tipo == Q("8"))
            return Q("8 A1; 9 D A1; 19 A1; 25 A1; 40 A1; 43 A1");
        if (tipo == Q("9"))
            return Q("8 A1; 9 D A1; 19 A7; 26P N A7; 26 A7; 40 A1; 43 A1");
        if (tipo == Q("10"))
            return Q("8 A1; 9 D A1; 40 A1; 42 A1; 43 A1; 44 A1");
        return QString();
    }
    if (licit == Q("3")) {
        if (tipo == Q("2"))
            return Q("18 A9; 24 N A9 opi; 40 A3; 42 A3; 45 D A3; 46 D A3; 47 D A3; 48 A1; 49 N A3; 50 A1; 51 A3; 52 A3");
        if (tipo == Q("4"))
            return Q("19 D A1; 40 A1; 42 A1; 43 A1; 45 D A1; 46 D A1; 47 A1; 48 A1; 49 A1; 49P N A1; 50 A1; 51 A1; 52 A1");
        if (tipo == Q("6"))
            return Q("8 A1; 19 D A2; 40 A2; 42 A2; 45 D A2; 46 D A2; 47 A2; 50 A2; 51 A2; 52 A2; 54 D A2");
        if (tipo == Q("7"))
            return Q("8 A1; 40 A2; 42 A2; 45 D A2; 46 D A2; 47 A2; 50 A1; 51 A2; 52 A2");
        if (tipo == Q("8") || tipo == Q("10"))
            return Q("40 A1; 42 A1; 43 A1; 45 D A1; 46 D A1; 47 A1; 48 A1; 49 A1; 49P N A1; 50 A1; 51 A1; 52 A1");
        if (tipo == Q("9"))
            return Q("19 D A2; 40 A2; 42 A2; 43 A2; 45 D A2; 46 D A2; 47 A2; 48 A1; 49 A2; 49P N A2; 50 A1; 51 A2; 52 A2; "
                     "53 A2; 54 A2");
        return QString();
    }
    // licit "7"
    if (tipo == Q("2"))
        return Q("18 A9; 24 N A9 opi; 26P A9; 28 A9; 40 A3; 42 A3; 45 D A3; 46 D A3; 47 D A3; 48 A1; 49 N A3; 51 A3; 52 A3");
    // The three types share one list, and type 4 puts document 19 in front of it.
    if (tipo == Q("4") || tipo == Q("8") || tipo == Q("10"))
        return (tipo == Q("4") ? Q("19 D A1; ") : QString())
               + Q("40 A1; 42 A1; 43 A1; 45 D A1; 46 D A1; 47 A1; 48 A1; 49 A1; 49P N A1; 50 A1; 51 A1; 52 A1");
    if (tipo == Q("6"))
        return Q("19 D A2; 40 A2; 42 A2; 45 D A2; 46 D A2; 47 A2; 48 A2; 49 A2; 49P N A2; 50 A2; 51 A2; 52 A2; 54 D A2");
    if (tipo == Q("7"))
        return Q("40 A2; 42 A2; 43 A2; 45 D A2; 46 D A2; 47 A2; 48 A1; 49 A2; 49P N A2; 50 A1; 51 A2; 52 A2");
    if (tipo == Q("9"))
        return Q("19 D A2; 40 A2; 42 A2; 43 A2; 45 D A2; 46 D A2; 47 A2; 48 A1; 49 A2; 49P N A2; 50 A1; 51 A2; 52 A2; "
                 "53 A2; 54 A2");
    return QString();
}

} // namespace

std::vector<TDocumentoTCEKV> DocumentosTCEKV(const QString& aDescModLei, const QString& aLicitTipo, const QString& aTipo)
{
    const QString modalidade = aDescModLei.toUpper().trimmed();
    // The modality is searched for inside the fixed list, so 'Dispensa' matches after
    // upper-casing, while a longer phrase such as 'Dispensa eletrônica' does not. The empty check
    // comes first because contains is true for empty text.
    const bool dispensa = !modalidade.isEmpty() && Q("DISPENSA;INEXIGIBILIDADE").contains(modalidade);
    // This exit gives no rows at all, not even the closing ones. It also lets Selecao treat an
    // exemption that is not '3' as '7'.
    if (dispensa && aLicitTipo != Q("3") && aLicitTipo != Q("7"))
        return {};
    std::vector<TDocumentoTCEKV> r = Linhas(Selecao(dispensa, aLicitTipo, aTipo));
    QString fecho;
    // The closing rows offer the same optional document as text, spreadsheet and compressed file.
    // They are added even when Selecao found nothing, so an unknown type still gets them.
    if (!dispensa)
        fecho = Q("98 N A11 opc; 98P N A11 opc; 98Z N A11 opc");
    else if (aLicitTipo == Q("3"))
        fecho = Q("99 N A11 opc; 99P N A11 opc; 99Z N A11 opc");
    else
        fecho = Q("55 A10; 99 N A11 opc; 99P N A11 opc; 99Z N A11 opc");
    for (const TDocumentoTCEKV& d : Linhas(fecho))
        r.push_back(d);
    return r;
}

// Has to run before CarregarCamposTCEKVDocs, which takes the modality from the row opened here.
void TdmConfiguracoes::AbreProcesso(qint64 aPkCadlic)
{
    qryCadlic->Close();
    qryCadlic->SetSQL(Q("SELECT PK_CADLIC, DESCMODLEI FROM CADLIC WHERE PK_CADLIC = :PK"));
    qryCadlic->ParamByName(Q("PK")).SetValue(aPkCadlic);
    qryCadlic->Open();
}

void TdmConfiguracoes::CarregarCamposTCEKVDocs(const QString& aLicitTipo, const QString& aTipo)
{
    MemDataSet& t = *tblDocumentos;
    t.Close();
    // The definitions are cleared because the method can run again on the same table, and the
    // fields would otherwise be added twice. Definitions come before CreateDataSet, rows after it.
    t.ClearFieldDefs();
    auto campo = [&t](const char* nome, FieldType tipo, int tamanho) {
        FieldDef d;
        d.name = Q(nome);
        d.type = tipo;
        d.size = tamanho;
        t.AddFieldDef(d);
    };
    campo("CODIGO", FieldType::Integer, 0);
    campo("DESCRICAO", FieldType::VarChar, 255);
    campo("TIPODADO", FieldType::VarChar, 50);
    campo("OBRIGATORIO", FieldType::VarChar, 20);
    // 114 is the length of the longest text in Aplicavel, the ninth, so a longer one needs a wider
    // field.
    campo("APLICAVEL", FieldType::VarChar, 114);
    campo("ENVIARASSINADO", FieldType::VarChar, 20);
    // From this field on the columns describe the attached file and its process; the loop below
    // leaves them unset.
    campo("DOCUMENTO", FieldType::BinaryBlob, 0);
    campo("ARQUIVOSTATUS", FieldType::VarChar, 3);
    campo("NOMEARQUIVO", FieldType::VarChar, 255);
    campo("CAMINHOARQUIVO", FieldType::VarChar, 255);
    campo("TIPOARQUIVO", FieldType::VarChar, 4);
    campo("FK_CADLIC", FieldType::BigInt, 0);
    campo("ID_FX_ARQUIVO", FieldType::BigInt, 0);
    t.CreateDataSet();
    // With no process open, or none found, the modality is empty and the list for ordinary
    // procurement is used, not an empty one.
    const QString modalidade =
        qryCadlic->Active() && !qryCadlic->IsEmpty() ? qryCadlic->FieldByName(Q("DESCMODLEI")).AsString() : QString();
    for (const TDocumentoTCEKV& d : DocumentosTCEKV(modalidade, aLicitTipo, aTipo)) {
        t.Append();
        t.FieldByName(Q("CODIGO")).SetValue(d.codigo);
        t.FieldByName(Q("DESCRICAO")).SetValue(d.descricao);
        t.FieldByName(Q("TIPODADO")).SetValue(d.tipoDado);
        t.FieldByName(Q("OBRIGATORIO")).SetValue(d.obrigatorio);
        t.FieldByName(Q("APLICAVEL")).SetValue(d.aplicavel);
        t.FieldByName(Q("ENVIARASSINADO")).SetValue(d.enviarAssinado);
        t.Post();
    }
    // Appending leaves the cursor on the last document, so it is moved back to the first.
    t.First();
}
