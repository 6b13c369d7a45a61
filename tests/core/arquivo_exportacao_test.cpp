#include "core/arquivo_exportacao.h"
#include "core/estado.h"
#include "platform/dialogos.h"
#include "support/numero_do_erro.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kadrel;
using kadrel::teste::NumeroDoErro;

namespace {
QByteArray Le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

void Grava(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ArquivoExportacaoTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciaEstadoCore();
        caminho = pasta.filePath(QStringLiteral("sub/Mov.txt"));
    }
    QStringList Arquivos() const { return QDir(pasta.filePath(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir pasta;
    QString caminho;
    DialogosRoteirizados roteiro;
};
} // namespace

TEST_F(ArquivoExportacaoTeste, OnlyConcluiGivesTheFinalNameAndWritesWindows1252)
{
    ArquivoExportacao a;
    a.Abre(caminho);
    a.Escreve(QStringLiteral("AÇÃO\r\n"));
    a.Escreve(QByteArray("x"));
    EXPECT_FALSE(QFile::exists(caminho));
    a.Conclui();
    EXPECT_EQ(Le(caminho), QByteArray("A\xC7\xC3O\r\nx"));
    EXPECT_EQ(Arquivos(), QStringList{QStringLiteral("Mov.txt")});
}

TEST_F(ArquivoExportacaoTeste, AFailedRunKeepsTheOldFileAndLeavesNoWorkFile)
{
    QDir().mkpath(pasta.filePath(QStringLiteral("sub")));
    Grava(caminho, "antigo");
    {
        ArquivoExportacao a;
        a.Abre(caminho);
        a.Escreve(QByteArray("novo pela metade"));
    }
    EXPECT_EQ(Le(caminho), QByteArray("antigo"));
    EXPECT_EQ(Arquivos(), QStringList{QStringLiteral("Mov.txt")});
}

TEST_F(ArquivoExportacaoTeste, TwoRunsAtOnceHaveWorkFilesOfTheirOwn)
{
    ArquivoExportacao a, b;
    a.Abre(caminho);
    b.Abre(caminho);
    a.Escreve(QByteArray("a"));
    b.Escreve(QByteArray("b"));
    a.Conclui();
    EXPECT_EQ(Le(caminho), QByteArray("a"));
    b.Conclui();
    EXPECT_EQ(Le(caminho), QByteArray("b"));
}

TEST_F(ArquivoExportacaoTeste, AFolderThatCannotBeMadeIsError75)
{
    Grava(pasta.filePath(QStringLiteral("arquivo")), "x");
    ArquivoExportacao a;
    EXPECT_EQ(NumeroDoErro([&] { a.Abre(pasta.filePath(QStringLiteral("arquivo/Mov.txt"))); }), 75);
    EXPECT_FALSE(a.Aberto());
}

TEST_F(ArquivoExportacaoTeste, AsksBeforeReplacingAnExistingFile)
{
    EXPECT_TRUE(ArquivoExportacao::PodeSubstituir(caminho));
    EXPECT_TRUE(roteiro.Caixas().isEmpty());
    QDir().mkpath(pasta.filePath(QStringLiteral("sub")));
    Grava(caminho, "antigo");
    roteiro.Responde(respostas::Nao);
    EXPECT_FALSE(ArquivoExportacao::PodeSubstituir(caminho));
    roteiro.Responde(respostas::Sim);
    EXPECT_TRUE(ArquivoExportacao::PodeSubstituir(caminho));
    ASSERT_EQ(roteiro.Caixas().size(), 2);
    const CaixaMensagem& caixa = roteiro.Caixas().first();
    EXPECT_EQ(caixa.texto, QStringLiteral("O arquivo ") + caminho + QStringLiteral(" já existe. Deseja substituí-lo?"));
    EXPECT_EQ(caixa.botoes, Botoes::SimNao);
    EXPECT_EQ(caixa.botaoPadrao, 2);
    EXPECT_TRUE(caixa.titulo.startsWith(QStringLiteral("Pergunta ")));
}
