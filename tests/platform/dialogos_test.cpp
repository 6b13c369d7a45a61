#include "platform/dialogos.h"
#include "platform/widgets/dialogos_qt.h"

#include <gtest/gtest.h>

using namespace kadrel;

TEST(Dialogos, ButtonSetsKeepTheRuntimesAnswers)
{
    struct Caso {
        Botoes botoes;
        int padrao;
        QList<int> respostas;
        int respostaPadrao;
    } casos[] = {
        {Botoes::OK, 1, {1}, 1},
        {Botoes::OKCancelar, 2, {1, 2}, 2},
        {Botoes::AbortarRepetirIgnorar, 3, {3, 4, 5}, 5},
        {Botoes::SimNaoCancelar, 1, {6, 7, 2}, 6},
        {Botoes::SimNao, 2, {6, 7}, 7},
        {Botoes::RepetirCancelar, 1, {4, 2}, 4},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(int(c.botoes));
        EXPECT_EQ(RespostasDe(c.botoes), c.respostas);
        EXPECT_EQ((CaixaMensagem{{}, {}, Icone::Nenhum, c.botoes, c.padrao}.respostaPadrao()), c.respostaPadrao);
    }
}

TEST(Dialogos, ScriptedRecordsBoxesAndAnswersFromItsQueue)
{
    const CaixaMensagem pergunta{QStringLiteral("Pergunta 01.00.00.1"), QStringLiteral("Continuar?"), Icone::Pergunta,
                                 Botoes::SimNao, 2};
    {
        DialogosRoteirizados roteiro;
        EXPECT_EQ(&DialogosAtuais(), &roteiro);
        roteiro.Responde(respostas::Sim);
        EXPECT_EQ(DialogosAtuais().Mensagem(pergunta), respostas::Sim);
        EXPECT_EQ(DialogosAtuais().Mensagem(pergunta), respostas::Nao); // queue empty: the default button
        EXPECT_EQ(roteiro.Caixas(), (QList<CaixaMensagem>{pergunta, pergunta}));

        roteiro.RespondeModal(QStringLiteral("PRC_PARA_BD"), 1);
        bool mostrado = false;
        auto mostra = [&] { mostrado = true; return QVariant(9); };
        EXPECT_EQ(DialogosAtuais().Modal(QStringLiteral("PRC_PARA_BD"), mostra, 0), QVariant(1));
        EXPECT_EQ(DialogosAtuais().Modal(QStringLiteral("PRC_PARA_BD"), mostra, 0), QVariant(0));
        EXPECT_EQ(DialogosAtuais().Modal(QStringLiteral("Grid_Bancos"), mostra, -1), QVariant(-1));
        EXPECT_FALSE(mostrado);
        EXPECT_EQ(roteiro.FormsMostrados(),
                  (QStringList{QStringLiteral("PRC_PARA_BD"), QStringLiteral("PRC_PARA_BD"), QStringLiteral("Grid_Bancos")}));
    }
    EXPECT_NE(dynamic_cast<DialogosQt*>(&DialogosAtuais()), nullptr);
}

TEST(Dialogos, WithoutTheProgramsImplementationBoxesGetTheirDefaultAndFormsRun)
{
    InstalaDialogosDoPrograma(nullptr);
    const CaixaMensagem pergunta{QStringLiteral("Pergunta"), QStringLiteral("Substituir?"), Icone::Pergunta,
                                 Botoes::SimNao, 2};
    EXPECT_EQ(DialogosAtuais().Mensagem(pergunta), respostas::Nao);
    EXPECT_EQ(DialogosAtuais().Modal(
                  QStringLiteral("Form"), [] { return QVariant(3); }, 0),
              QVariant(3));
    {
        DialogosRoteirizados roteiro;
        EXPECT_EQ(&DialogosAtuais(), &roteiro);
    }
    EXPECT_EQ(dynamic_cast<DialogosQt*>(&DialogosAtuais()), nullptr);
    // The program's implementation back, as the tests' main installs it.
    InstalaDialogosQt();
    EXPECT_NE(dynamic_cast<DialogosQt*>(&DialogosAtuais()), nullptr);
}
