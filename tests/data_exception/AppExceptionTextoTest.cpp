// Rules of the handler over error texts, kinds and codes, without a database.
#include "Captura.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/rtl/EvCriptografa.h"

#include <stdexcept>

namespace {

const char* kDica = "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!";

// One error text with the box it must produce: title, text and kind are compared separately.
struct CasoTexto {
    const char* nome;
    const char* texto;   // message of a data-layer error without status codes
    const char* caption;
    QString esperado;
    MsgKind kind;
};

// Adds nothing to the capture fixture; it gives these tests a suite of their own, without a
// database to build.
class AppExceptionTexto : public CapturaTratador {};

} // namespace

TEST_F(AppExceptionTexto, CommonChainOfDataLayerTexts)
{
    // The rows fix both which rule applies and which parts of the text it reuses. "qryCliente:
    // Field 'EST' not found" supplies the field from the quotes and the table from before the
    // colon. "Key violation" alone gets a fixed warning, while the same words followed by more
    // text get another message with the whole text added. In the range rule, 150, 0 and 100 are
    // taken from the sentence; the field PercConsumo is shown as "Percentual de Consumo", but
    // Quantidade keeps its own name.
    const std::vector<CasoTexto> casos = {
        {"campo ausente", "qryCliente: Field 'EST' not found", "ERRO DE ESTRUTURA",
         Q("O Campo \"EST\" não foi encontrado na tabela qryCliente!! \rAtualize a estrutura dos arquivos!!!\r") + Q(kDica)
             + Q("\r\rCaso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo "
                 "\"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site."),
         MsgKind::Information},
        {"tipo alterado", "qryCliente: Type mismatch. Field 'MEXER' is not of the expected type", "ERRO DE ESTRUTURA",
         Q("O Tipo do Campo \"MEXER\" foi modificado !!  \rAtualize a estrutura dos arquivos!!!\rEntre no \"Módulo "
           "Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - \"Correção da Estrutura\"!!!\r\rCaso a "
           "atualização não resolver o problema, atualize a \"Definição das tabelas\" pela internet no site."),
         MsgKind::Information},
        {"chave exata", "Key violation", "Atenção", Q("Não foi possível inserir este Registro. Violação de Chave!!"),
         MsgKind::Warning},
        {"chave com texto", "Key violation. PK_CADCLI", "Atenção",
         Q("Violação de chave primária! Código já existe! Verifique! \rKey violation. PK_CADCLI"), MsgKind::Information},
        {"mestre com detalhes", "Master has detail records. Cannot delete or modify.", "Atenção",
         Q("Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\rVerifique e tente "
           "novamente..."),
         MsgKind::Information},
        {"data", "'31/02/2024' is not a valid date", "Atenção", Q("Data inválida, favor redigitá-la."),
         MsgKind::Information},
        {"obrigatório", "Field 'NOME' must have a value", "Atenção", Q("O Campo 'NOME' deve ser preenchido!!"),
         MsgKind::Information},
        {"bloqueado", "Record locked by another user. Table: X", "Atenção",
         Q("Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\rVerifique, ou tente mais tarde."),
         MsgKind::Information},
        {"excluído", "Record/Key deleted", "Atenção", Q("Este registro foi excluído por outro usuário!!"),
         MsgKind::Information},
        {"valor requerido", "Field value required. Field: NOME", "Atenção", Q("O Campo NOME deve ser preenchido!!"),
         MsgKind::Information},
        {"fechado", "Cannot perform this operation on a closed dataset", "Atenção",
         Q("Um Arquivo utilizado por esta janela não está Aberto!!"), MsgKind::Information},
        {"impressora", "There is no default printer currently selected", "Atenção",
         Q("ATENÇÃO! Não existe impressora instala ou definida como padrão."), MsgKind::Information},
        {"arquivo", "Table does not exist. File: CLIENTE.DB", "Atenção", Q("O Arquivo não existe. -> CLIENTE.DB"),
         MsgKind::Information},
        {"modo edição", "cdsAux: Dataset not in edit or insert mode", "Atenção",
         Q("O Arquivo não está em modo edição ou inserção!!"), MsgKind::Information},
        {"vazio", "Cannot perform this operation on an empty dataset", "Atenção",
         Q("Operação inválida em uma tabela vazia!!"), MsgKind::Information},
        {"ponto flutuante", "'1,2,3' is not a valid floating point value", "Atenção",
         Q("Número inválido favor redigitá-lo!"), MsgKind::Information},
        {"entrada inválida", "Invalid input value.  Use escape key to abandon changes", "Atenção",
         Q("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o conteúdo anterior"),
         MsgKind::Information},
        {"faixa", "150 is not a valid value for field 'PercConsumo'. The allowed range is 0 to 100", "Atenção",
         Q("O Valor Informado de: <150%> é Inválido!!  O Valor do Campo  <Percentual de Consumo>  deve estar entre  "
           "<0>  e  <100%>"),
         MsgKind::Information},
        {"faixa outro campo", "-1 is not a valid value for field 'Quantidade'. The allowed range is 1 to 9", "Atenção",
         Q("O Valor Informado de: <-1%> é Inválido!!  O Valor do Campo  <Quantidade>  deve estar entre  <1>  e  <9%>"),
         MsgKind::Information},
        {"texto próprio", "Algo que nenhuma regra conhece", "Atenção", Q("Algo que nenhuma regra conhece"),
         MsgKind::Information},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Without this the boxes of earlier rows would add up and the count of one would fail from
        // the second row on.
        caixas.clear();
        // The kind is Usage for every row and no status code is given, so the text is the only
        // thing that can decide the message.
        tratador->AppException(DbError(DbError::Kind::Usage, Q(c.texto)));
        ASSERT_EQ(caixas.size(), 1u);
        EXPECT_EQ(caixas[0].caption, Q(c.caption));
        EXPECT_EQ(caixas[0].text, c.esperado);
        // The kind is a rule of its own: the exact "Key violation" is the one row shown as a
        // warning, the others are information.
        EXPECT_EQ(caixas[0].kind, c.kind);
    }
}

TEST_F(AppExceptionTexto, StatusCodeTable)
{
    AmbienteTratador amb;
    // The support contact comes from the environment, not from the handler. It must appear at the
    // end of the message for 335544404, so the value here and that row change together.
    amb.ContatoSuporte = Q("o suporte (0800 000 0000)");
    SetAmbienteTratador(amb);
    // Some codes replace the error's text entirely, others keep it at the end: 335544472 and
    // 335544402 are expected to finish with TEXTO, the remaining rows must not show it.
    const struct {
        long codigo;
        QString esperado;
    } casos[] = {
        {335544665, Q("Chave Primária já existente. Regitro não pode ser duplicado")},
        {335544472, Q("Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o AdministradorTEXTO")},
        {335544402, Q("Internal ERROR. TEXTO")},
        {335544404, Q("Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e contate o suporte "
                      "(0800 000 0000)")},
        {335544741, Q("Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na \r"
                      "localidade selecionada ou tente mais tarde.")},
        {335544756, Q("Erro deletando Usuário do Servidor Interbase")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        caixas.clear();
        // The second code is the same in every row, so the differing messages can only come from
        // the first one. The kind is Generic throughout and gives no hint either.
        tratador->AppException(DbError(DbError::Kind::Generic, Q("TEXTO"), {c.codigo, 335544382}));
        ASSERT_EQ(caixas.size(), 1u);
        EXPECT_EQ(caixas[0].caption, Q("Atenção"));
        EXPECT_EQ(caixas[0].text, c.esperado);
    }
}

TEST_F(AppExceptionTexto, UnknownCodeGivesGenericMessageAndLogLine)
{
    // Calls the translation directly. For a code it does not know it puts the generic sentence
    // before the text and writes one log line with both the code and the text.
    tratador->TraduzErroInterBase(DbError(DbError::Kind::Generic, Q("erro estranho"), {335599999}));
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0].text, Q("O seguinte erro ocorreu...\rErro:erro estranho"));
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].contains(Q("335599999")));
    EXPECT_TRUE(logs[0].contains(Q("erro estranho")));

    // Through the application event a data error no rule knows shows its own text and logs.
    caixas.clear();
    // Cleared along with the boxes, because exactly one new log line is expected from the next
    // call.
    logs.clear();
    // The same sort of error takes a different form on this path: the box holds "outro erro"
    // alone, without the generic sentence the direct call put in front.
    tratador->AppException(DbError(DbError::Kind::Generic, Q("outro erro"), {335599998}));
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0].text, Q("outro erro"));
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].contains(Q("335599998")));

    // An empty text gets the generic message.
    caixas.clear();
    // The generic sentence ends right after "Erro:", since there is no text to add; the user still
    // gets a box instead of an empty one.
    tratador->AppException(DbError(DbError::Kind::Generic, QString(), {335599997}));
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0].text, Q("O seguinte erro ocorreu...\rErro:"));
}

TEST_F(AppExceptionTexto, OtherExceptionsByTheirText)
{
    const struct {
        const char* texto;
        const char* caption;
        QString esperado;
    } casos[] = {
        {"Table unknown\nCADFOO\nAt line 1, column 15", "ERRO DE ESTRUTURA",
         Q("A Tabela \"CADFOO\" não foi encontrada no banco de dados !! \rAtualize a estrutura dos arquivos!!!\r")
             + Q(kDica)
             + Q("\r\rCaso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo "
                 "atualizador automático ou pela internet no site. ")},
        {"Column unknown\nNOPE\nAt line 1, column 8", "ERRO DE ESTRUTURA",
         Q("O Campo \"NOPE\" não foi encontrado na tabela !! \rAtualize a estrutura dos arquivos!!!\r") + Q(kDica)
             + Q("\r\rCaso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" através "
                 "do módulo \"atualizador automático via internet\" ou pelo site.")},
        {"Column unknown: sem quebra de linha", "ERRO DE ESTRUTURA",
         Q("O Campo \" sem quebra de linha\" não foi encontrado na tabela !! \rAtualize a estrutura dos arquivos!!!\r")
             + Q(kDica)
             + Q("\r\rCaso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" através "
                 "do módulo \"atualizador automático via internet\" ou pelo site.")},
        {"Falha qualquer", "Atenção", Q("O seguinte erro ocorreu...\rErro:Falha qualquer")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        caixas.clear();
        // A plain standard exception, so the handler cannot treat it as a data-layer error.
        tratador->AppException(std::runtime_error(c.texto));
        ASSERT_EQ(caixas.size(), 1u);
        EXPECT_EQ(caixas[0].caption, Q(c.caption));
        EXPECT_EQ(caixas[0].text, c.esperado);
    }
    // The logs are not cleared between rows, so they are joined and searched as a whole; neither
    // their number nor their order matters here.
    EXPECT_TRUE(logs.join(Q("\n")).contains(Q("Falha qualquer")));
}

TEST_F(AppExceptionTexto, ConversionErrors)
{
    // "ZZ" is not hexadecimal, so the conversion throws. ExecutaProtegido reports that by
    // returning false and shows the box itself.
    TEvCriptografa crip(Q("ABC"));
    EXPECT_FALSE(ExecutaProtegido([&] { crip.CriptoHexToText(Q("ZZ")); }));
    ASSERT_EQ(caixas.size(), 1u);
    // Only the fixed beginning and the offending value are compared; the wording between them
    // belongs to the conversion error.
    EXPECT_TRUE(caixas[0].text.startsWith(
        Q("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa permitida! O seguinte Erro "
          "Ocorreu:")));
    EXPECT_TRUE(caixas[0].text.contains(Q("ZZ")));
}

TEST_F(AppExceptionTexto, ExceptionsOfAnyTypeNeverEscape)
{
    // True means the function finished without an exception, and then no box may appear.
    EXPECT_TRUE(ExecutaProtegido([] {}));
    EXPECT_TRUE(caixas.empty());

    // An int is not derived from std::exception, so a handler for that class alone would let it
    // through. It has no text to show, which is why only the start of the box is compared.
    EXPECT_FALSE(ExecutaProtegido([] { throw 42; }));
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_TRUE(caixas[0].text.startsWith(Q("O seguinte erro ocorreu...\rErro:")));
    EXPECT_EQ(logs.size(), 1);

    // A sink that throws does not let the exception out either.
    SetMessageSink([](const QString&, const QString&, MsgKind) { throw std::runtime_error("sink"); });
    // Both ways to a box are tried, since TrataErroBanco is called directly and does not pass
    // through AppException here.
    EXPECT_NO_THROW(tratador->AppException(std::runtime_error("x")));
    EXPECT_NO_THROW(TrataErroBanco(Q("x")));
}

TEST_F(AppExceptionTexto, InstalledOnce)
{
    // Installing twice must be harmless: the second call may not put another object in place of
    // the one the fixture holds in tratador.
    InstalaTratadorExcecao();
    InstalaTratadorExcecao();
    EXPECT_EQ(TfrmAppException::Instancia(), tratador);
    EXPECT_EQ(TfrmAppException::Nome(), Q("frmAppException"));
}

TEST_F(AppExceptionTexto, DataErrorKindsWithoutStatusCodes)
{
    // None of these texts contains a phrase from the table of known texts above, so the kind has
    // to choose the message. The text still supplies details: from "cdsAux: field 'CODIGO' is
    // required" the quoted name goes into the box.
    const struct {
        DbError::Kind kind;
        const char* texto;
        QString esperado;
    } casos[] = {
        {DbError::Kind::KeyViolation, "duplicate key in cdsAux", Q("Não foi possível inserir este Registro. Violação de Chave!!")},
        {DbError::Kind::ForeignKey, "detail rows", Q("Não é possivel deletar este registro.\rEstá sendo utilizado em "
                                                     "outro(s) cadastro(s).\r\rVerifique e tente novamente...")},
        {DbError::Kind::RecordDeleted, "row vanished", Q("Este registro foi excluído por outro usuário!!")},
        {DbError::Kind::RequiredField, "cdsAux: field 'CODIGO' is required", Q("O Campo 'CODIGO' deve ser preenchido!!")},
        {DbError::Kind::LockConflict, "busy", Q("Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro "
                                                "usuário.\r\rVerifique, ou tente mais tarde.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        caixas.clear();
        tratador->AppException(DbError(c.kind, Q(c.texto)));
        ASSERT_EQ(caixas.size(), 1u);
        EXPECT_EQ(caixas[0].text, c.esperado);
    }
}

TEST_F(AppExceptionTexto, FbClientLibraryRule)
{
    // The original message is added whole after the advice, so the loader's own reason stays
    // visible. This box is an error, not information.
    tratador->AppException(DbError(DbError::Kind::ConnectFailed,
                                   Q("Cannot load vendor library [libfbclient.so]: wrong ELF class / architecture")));
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0].kind, MsgKind::Error);
    EXPECT_EQ(caixas[0].text, Q("DLL de conexão “FBCLIENT.DLL” do Firebird instalado no servidor deve ser de mesma "
                                "versão e 32 bits (x86).\r\rCannot load vendor library [libfbclient.so]: wrong ELF "
                                "class / architecture"));
}

// TrataErroBanco rules that need no database.
TEST_F(AppExceptionTexto, TrataErroBancoBoxes)
{
    // The text holds both an FK_ and a PK_ name, so two rules apply and two boxes follow, foreign
    // key first. The first box takes the text from FK_ up to and including the next quote, giving
    // FK_ITEM_GRUPO with its closing quote. The second adds the whole text in capitals.
    const QString fkPk = Q("violation of FOREIGN KEY constraint \"FK_ITEM_GRUPO\" on table \"ITEM\" and PK_ITEM");
    TrataErroBanco(fkPk);
    ASSERT_EQ(caixas.size(), 2u);
    EXPECT_EQ(caixas[0].caption, Q("Erro"));
    EXPECT_EQ(caixas[0].kind, MsgKind::Error);
    EXPECT_EQ(caixas[0].text, Q("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar "
                                "ou excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:\nFK_ITEM_GRUPO\""));
    EXPECT_EQ(caixas[1].text, Q("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será "
                                "cancelada.\r")
                                  + fkPk.toUpper());

    // Each row meets one rule. The check rule cuts from valor_menor_anulado to the first quote and
    // keeps that quote; FK_SEM_ASPAS has no quote after it, so the text runs to the end. Duplicate
    // values and unknown columns are repeated in capitals, the deadlock text as it came. The
    // required-field message repeats nothing. Only the deadlock is a warning, because trying again
    // may succeed.
    const struct {
        const char* texto;
        const char* caption;
        MsgKind kind;
        QString esperado;
    } casos[] = {
        {"deadlock\nupdate conflicts with concurrent update", "Atenção", MsgKind::Warning,
         Q("Ocorreram Problemas com conflito de transação! \r\rTente novamente! Se persistir o problema entre em contato "
           "com seu representante ou suporte técnico, informando o problema abaixo.\r\rDescrição do problema: \r"
           "deadlock\nupdate conflicts with concurrent update")},
        {"exception 12\nvalor_menor_anulado \"Anulação maior\" fim", "Erro", MsgKind::Error,
         Q("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido já existir uma "
           "anulação! \rA Operação será cancelada.\r\r Checagem:\nvalor_menor_anulado \"")},
        {"Erro em FK_SEM_ASPAS", "Erro", MsgKind::Error,
         Q("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou excluir...\rA "
           "Operação será cancelada.\r\r Erro de chave estrangeira:\nFK_SEM_ASPAS")},
        {"attempt to store duplicate value in unique index \"RDB$1\"", "Erro", MsgKind::Error,
         Q("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r"
           "ATTEMPT TO STORE DUPLICATE VALUE IN UNIQUE INDEX \"RDB$1\"")},
        {"Field 'X' must have a value", "Erro", MsgKind::Error,
         Q("Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor")},
        {"Column unknown\nnope", "Erro", MsgKind::Error,
         Q("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do TABDEF...\r\rPode "
           "ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não Encontrado:COLUMN UNKNOWN\nNOPE")},
        {"nada conhecido", "Erro", MsgKind::Error, Q("Ocorreram Problemas...\rnada conhecido")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        caixas.clear();
        TrataErroBanco(Q(c.texto));
        // One box per text, in contrast to the mixed text above, where two rules answered.
        ASSERT_EQ(caixas.size(), 1u);
        EXPECT_EQ(caixas[0].caption, Q(c.caption));
        EXPECT_EQ(caixas[0].kind, c.kind);
        EXPECT_EQ(caixas[0].text, c.esperado);
    }
}

// Without a year database to ask, the detail and lock rules show nothing themselves: the
// generic box follows, and the failed lookup is logged.
TEST_F(AppExceptionTexto, TrataErroBancoLookupFailureFallsBackToGenericBox)
{
    const QString bloqueio = Q("Operação não permitida, banco de dados bloqueado!");
    TrataErroBanco(bloqueio);
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0].text, Q("Ocorreram Problemas...\r") + bloqueio);
    // The failed lookup leaves its trace here only; the user sees the one generic box and no
    // second error.
    EXPECT_EQ(logs.size(), 1);
}

// "Unable to complete" in an exception that is not a data-layer error: the failure box, the
// central connection's parameter list with login and password masked, and one reopen whose error
// is shown like any other. A data-layer error with the same text shows no parameter list.
TEST_F(AppExceptionTexto, ConnectionLossMasksTheLogin)
{
    // The same value is written into the error text below, so the test covers masking in the
    // message as well as in the parameter list.
    const QString senha = Q("s3gr3d0!x");
    ConnectionParams p;
    // A path that does not exist makes the handler's reopen fail, which is what produces the last
    // box.
    p.database = Q("/nao/existe/velmorask_perda.fdb");
    p.user = Q("USUARIO_INST");
    p.password = senha;
    p.autoReconnect = false;
    Connection central(p);
    AmbienteTratador amb;
    // Refers to the local central, so the environment is replaced before the test ends.
    amb.ConexaoCentral = [&] { return &central; };
    SetAmbienteTratador(amb);

    tratador->AppException(std::runtime_error("Unable to complete network request to host \"srv\" (senha s3gr3d0!x)."));
    // The order is fixed: the failure, the parameter list, then the error of the reopen. The
    // checks below go by these positions.
    ASSERT_EQ(caixas.size(), 3u);
    EXPECT_EQ(caixas[0].text, Q("FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request to host \"srv\" "
                                "(senha ***********)."));
    EXPECT_TRUE(caixas[1].text.contains(Q("Database=/nao/existe/velmorask_perda.fdb")));
    // User name and password get the same run of asterisks although one has 12 characters and the
    // other 9, so the mask does not give away their length.
    EXPECT_TRUE(caixas[1].text.contains(Q("User_Name=***********")));
    EXPECT_TRUE(caixas[1].text.contains(Q("Password=***********")));
    EXPECT_FALSE(caixas[2].text.isEmpty()); // the failed reopen, shown; the program goes on
    // Goes over every box, including the reopen error, whose text comes from the connection and
    // not from the handler.
    for (const auto& c : caixas) {
        EXPECT_FALSE(c.text.contains(senha)) << c.text;
        EXPECT_FALSE(c.text.contains(Q("USUARIO_INST"))) << c.text;
    }
    for (const auto& l : logs)
        EXPECT_FALSE(l.contains(senha)) << l;

    caixas.clear();
    tratador->AppException(DbError(DbError::Kind::Generic, Q("Unable to complete network request to host \"srv\".")));
    // One box fewer than before: the failure and the reopen error remain. The reopen error now
    // stands at index 1, where the parameter list was, so the last check makes sure the list has
    // not taken its place.
    ASSERT_EQ(caixas.size(), 2u);
    EXPECT_EQ(caixas[0].text, Q("FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request to host \"srv\"."));
    EXPECT_FALSE(caixas[1].text.contains(Q("Password=")));

    // Without a central connection only the failure box is shown.
    SetAmbienteTratador({});
    caixas.clear();
    // Begins in lower case on purpose: the phrase must be recognised whatever its case. With no
    // connection to describe or reopen, neither of the other boxes can follow.
    tratador->AppException(std::runtime_error("unable to complete network request"));
    ASSERT_EQ(caixas.size(), 1u);
}
