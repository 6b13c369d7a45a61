// The pipe, MM and FORTES writers over general-grid rows made by hand, without the form.
#include "accounting_layouts/layouts_grade.h"

#include "core/estado.h"
#include "core/fim_programa.h"
#include "platform/dialogos.h"
#include "support/golden.h"
#include "support/pastas_temporarias.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kadrel;
namespace col = kadrel::layout::coluna;

namespace {

// A history of n characters whose pieces of 40 can be told apart.
QString Historico(int n)
{
    QString h;
    // Character i is 'A' + (i / 40) % 26, so Historico(50) is 40 A's followed by 10 B's, and the
    // letters start again after 26 pieces.
    for (int i = 0; h.size() < n; ++i)
        h += QChar(u'A' + (i / 40) % 26);
    return h.left(n);
}

// Each test builds grid rows in linhas, which entrada shares, and writes saida.txt under the
// temporary C folder. The callbacks record the dates and branches reported and count the lock
// writes.
class TesteLayoutsGrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Core state is reset first, so nothing set by an earlier test reaches this one.
        ReiniciaEstadoCore();
        // entrada holds the same shared pointer, so rows added later through linha reach the
        // writers without touching entrada again.
        entrada.linhas = linhas;
        entrada.caminho = pastas.unidadeC() + u"/ExportacaoContabil/saida.txt"_s;
        // The spaces around the company are deliberate: ExamplesOfTheLayouts expects FORTES to
        // write it as 0012.
        entrada.empresa = u" 12 "_s;
        entrada.inicio = QDate(2024, 3, 1);
        entrada.fim = QDate(2024, 3, 31);
        // FortesTrailerTotalsTheCreditsWritten shows the trailer ignores this caption, while
        // FortesWithoutCreditTotalWritesNoFile shows an empty caption stops FORTES.
        entrada.totalCreditos = u"1.384,50"_s;
        entrada.adicionaData = [this](const QString& d) { datas << d; };
        entrada.adicionaFilial = [this](int16_t f) { filiais << f; };
        entrada.gravaBloqueio = [this](ArquivoExportacao&) { ++bloqueios; };
    }

    void linha(const QMap<int, QString>& celulas)
    {
        // Every row starts as colunas empty cells and only the given columns are filled, so each
        // key must be below colunas.
        QStringList l(colunas);
        for (auto it = celulas.cbegin(); it != celulas.cend(); ++it)
            l[it.key()] = it.value();
        linhas->linhas << l;
    }

    // FORTES refuses an account wider than its 15 columns: the examples' one of 19 characters as FORTES
    // takes it.
    void contaFortes() { linhas->linhas[1][col::Conta] = u"2.1.01.00000000"_s; }

    // The rows that hold the Parts' examples, a day-total row and a row without account.
    void exemplos()
    {
        // A debit row with a cost centre of 150,75, so the pipe writer adds a centre record after
        // its entry.
        linha({{col::Filial, u"001"_s}, {col::Transacao, u"D"_s}, {col::Data, u"05/03/2024"_s},
               {col::Conta, u"1.1.01"_s}, {col::Reduzida, u"1101"_s}, {col::Historico, u"PAGTO"_s},
               {col::Valor, u"1.234,50"_s}, {col::CodConta, u"7"_s}, {col::ContaCentro, u"301"_s},
               {col::DescricaoCentro, u"ADM"_s}, {col::ValorCentro, u"150,75"_s}, {col::FilialContabil, u"1"_s}});
        // A credit row with a 19-character account and a history of 27 + 95 = 122 characters that
        // holds an accent, a comma and º.
        linha({{col::Filial, u"001"_s}, {col::Transacao, u"C"_s}, {col::Data, u"05/03/2024"_s},
               {col::Conta, u"2.1.01.000000000001"_s}, {col::Reduzida, u"2101"_s},
               {col::Historico, u"Pagamento à vista, nº 12 - "_s + Historico(95)}, {col::Valor, u"100,00"_s},
               {col::CodConta, u"8"_s}, {col::ValorCentro, u"0"_s}, {col::FilialContabil, u"1"_s}});
        // A row without a branch is a day-total row, which the writers leave out of their entries.
        linha({{col::Historico, u" Valor total do dia: 05/03/2024"_s}, {col::Valor, u"100,00"_s}});
        // A credit row with a negative value and a 40-character history.
        linha({{col::Filial, u"002"_s}, {col::Transacao, u"C"_s}, {col::Data, u"06/03/2024"_s},
               {col::Conta, u"3.1.01"_s}, {col::Reduzida, u"3101"_s}, {col::Historico, Historico(40)},
               {col::Valor, u"-50,00"_s}, {col::CodConta, u"9"_s}, {col::FilialContabil, u"2"_s}});
        // A debit row with reduced account 0 and no account; it is the branch 002 warning, at
        // 50,00, in ZeroAccountWarnings.
        linha({{col::Filial, u"002"_s}, {col::Transacao, u"D"_s}, {col::Data, u"06/03/2024"_s},
               {col::Reduzida, u"0"_s}, {col::Historico, Historico(50)}, {col::Valor, u"50,00"_s},
               {col::FilialContabil, u"2"_s}});
        linha({{col::Historico, u" Valor total do dia: 06/03/2024"_s}, {col::Valor, u"0,00"_s}});
    }

    // Runs a writer on a folder without the file (no replace question).
    ResultadoLayout gera(ResultadoLayout (*escritor)(const EntradaLayout&))
    {
        // With the file removed, the writer never asks whether to replace it, so no scripted
        // answer is used up.
        QFile::remove(entrada.caminho);
        return escritor(entrada);
    }

    QByteArray arquivo() const { return teste::PastasTemporarias::Le(entrada.caminho); }

    teste::PastasTemporarias pastas;
    DialogosRoteirizados dialogos;
    std::shared_ptr<LinhasTexto> linhas = std::make_shared<LinhasTexto>();
    // ExamplesOfTheLayouts... rather, EveryColumnEmptyKeepsTheRun raises this to 34 for the row
    // that fills col::OrigemConta.
    int colunas = 33;   // of the grid's rows
    EntradaLayout entrada;
    QStringList datas;
    QList<int16_t> filiais;
    int bloqueios = 0;
};

// All the cases run in order on the same rows. contaFortes is called only before the FORTES case,
// so the pipe and MM goldens keep the 19-character account. A lock count of 1 goes with an
// inconsistent result; MM writes no lock.
TEST_F(TesteLayoutsGrade, GoldenFiles)
{
    exemplos();
    entrada.semMensagens = true;
    struct Caso {
        ResultadoLayout (*escritor)(const EntradaLayout&);
        const char* golden;
        bool reduzida;
        int bloqueios;
    };
    const Caso casos[] = {
        {GerarArquivoPadrao, "layouts/padrao.txt", false, 1},
        {GerarArquivoPadrao, "layouts/padrao_reduzida.txt", true, 1},
        {GerarArquivoMM, "layouts/mm.txt", false, 0},
        {GerarArquivoFortes, "layouts/fortes.ct", false, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.golden);
        if (c.escritor == GerarArquivoFortes)
            contaFortes();
        bloqueios = 0;
        entrada.contaReduzida = c.reduzida;
        const ResultadoLayout r = gera(c.escritor);
        EXPECT_TRUE(r.gerado);
        EXPECT_EQ(r.inconsistente, c.bloqueios == 1);
        EXPECT_EQ(bloqueios, c.bloqueios);
        EXPECT_TRUE(teste::ConfereGolden(arquivo(), QString::fromLatin1(c.golden)));
    }
    // The callbacks keep adding across all four runs, so only the first run's entries are checked:
    // the four dated rows, with the day-total rows skipped and 001 read as 1.
    EXPECT_EQ(filiais.mid(0, 4), (QList<int16_t>{1, 1, 2, 2}));
    EXPECT_EQ(datas.mid(0, 4), (QStringList{u"05/03/2024"_s, u"05/03/2024"_s, u"06/03/2024"_s, u"06/03/2024"_s}));
}

TEST_F(TesteLayoutsGrade, ExamplesOfTheLayouts)
{
    exemplos();
    entrada.semMensagens = true;
    gera(GerarArquivoPadrao);
    const QList<QByteArray> padrao = arquivo().split('\n');
    // The value 1.234,50 loses its thousands dot and its trailing zero (1234,5), the date becomes
    // yyyymmdd, the branch is padded to four digits, and each line ends in \r before the split's
    // \n.
    EXPECT_EQ(padrao.value(0), "|L|D|0001|20240305|1.1.01|1234,5|PAGTO|\r");
    EXPECT_EQ(padrao.value(1), "|C|7|ADM|150,75|\r");
    // The history's à becomes a, the comma is dropped and º becomes a space.
    EXPECT_TRUE(padrao.value(2).startsWith("|L|C|0001|20240305|2.1.01.000000000001|100|Pagamento a vista n  12 - "));

    gera(GerarArquivoMM);
    const QList<QByteArray> mm = arquivo().split('\n');
    // In MM, columns 11 to 24 hold the debit side: reduced account 001101, a two-digit branch 01
    // and centre 000301.
    EXPECT_EQ(mm.value(0).mid(10, 14), "00110101000301");
    EXPECT_EQ(mm.value(0).mid(24, 14), QByteArray(14, ' '));
    EXPECT_EQ(mm.value(0).mid(38, 15), "        1234,50");
    EXPECT_EQ(mm.value(1).mid(10, 14), QByteArray(14, ' '));
    // A credit row leaves the debit side blank and fills columns 25 to 38; its centre stays blank
    // because ValorCentro is 0.
    EXPECT_EQ(mm.value(1).mid(24, 14), "00210101      ");
    EXPECT_EQ(mm.value(2).mid(38, 15), "          50,00");   // -50 without its sign

    contaFortes();
    gera(GerarArquivoFortes);
    const QList<QByteArray> fortes = arquivo().split('\n');
    // The FORTES header puts the company " 12 " in columns 23 to 26 as 0012.
    EXPECT_EQ(fortes.value(0).mid(22, 4), "0012");
    // The value takes a dot as its decimal mark, drops trailing zeros and is right-aligned in
    // columns 101 to 115.
    EXPECT_EQ(fortes.value(1).mid(100, 15), "         1234.5");
    EXPECT_EQ(fortes.value(2).mid(16, 15), "2.1.01.00000000");
    // 122 characters of history: the entry's 40 and the pieces 41-80, 81-120 and 121-122.
    EXPECT_TRUE(fortes.value(3).startsWith("10051"));
    EXPECT_TRUE(fortes.value(5).startsWith("10051"));
    EXPECT_EQ(fortes.value(5).trimmed().size(), 5 + 2);
    EXPECT_TRUE(fortes.value(6).startsWith("10050C0"));   // 40 characters: no history record
    EXPECT_TRUE(fortes.value(7).startsWith("10050D0"));
    EXPECT_EQ(fortes.value(8), "10051BBBBBBBBBB\r");   // 50 characters: one history record
    // The count in nine columns, then the total of the credit entries written
    // (100,00 and -50,00; not the caption's 1.384,50) right-aligned in fifteen.
    EXPECT_EQ(fortes.value(9), "910       " + QByteArray(13, ' ') + "50\r");
}

// A value wider than its columns would move the rest of the line: the run ends
// with one message naming the value, the field's width and columns, the record
// and its line, and what to do; no file, no lock. The row fixed, the file is written.
TEST_F(TesteLayoutsGrade, FixedColumnWritersRefuseAValueWiderThanItsField)
{
    // Fits every field; each case merges its too-wide or fitting cells over it.
    const QMap<int, QString> base{{col::Filial, u"001"_s},      {col::Transacao, u"D"_s},
                                  {col::Data, u"05/03/2024"_s}, {col::Conta, u"1.1.01"_s},
                                  {col::Reduzida, u"1101"_s},   {col::Historico, u"PAGTO"_s},
                                  {col::Valor, u"1.234,50"_s},  {col::FilialContabil, u"1"_s},
                                  {col::ValorCentro, u"0"_s}};
    // largas makes the field too wide and cabem fits it exactly, often one character less. empresa
    // is used only by the company case; an empty one means 12.
    const struct Caso {
        const char* campo;
        ResultadoLayout (*escritor)(const EntradaLayout&);
        QMap<int, QString> largas, cabem;
        QString empresa;
        QString mensagem;
    } casos[] = {
        {"MM reduced account",
         GerarArquivoMM,
         {{col::Reduzida, u"1234567"_s}},
         {{col::Reduzida, u"123456"_s}},
         {},
         u"A conta reduzida de débito 1234567 não cabe nas 6 posições (colunas 11 a 16) do registro de movimento da "
         u"linha 1 do arquivo MM.\r\nCadastre as contas do movimento com contas reduzidas de até 6 dígitos."_s},
        {"MM accounting branch",
         GerarArquivoMM,
         {{col::Transacao, u"C"_s}, {col::FilialContabil, u"100"_s}},
         {{col::Transacao, u"C"_s}, {col::FilialContabil, u"99"_s}},
         {},
         u"O código contábil da filial de crédito 100 não cabe nas 2 posições (colunas 31 a 32) do registro de "
         u"movimento da linha 1 do arquivo MM.\r\nCadastre para as filiais códigos contábeis de até 2 dígitos."_s},
        {"MM cost centre",
         GerarArquivoMM,
         {{col::ValorCentro, u"10,00"_s}, {col::ContaCentro, u"1234567"_s}},
         {{col::ValorCentro, u"10,00"_s}, {col::ContaCentro, u"123456"_s}},
         {},
         u"O centro de custo de débito 1234567 não cabe nas 6 posições (colunas 19 a 24) do registro de movimento da "
         u"linha 1 do arquivo MM.\r\nConfira a conta de centro de custo dos lançamentos."_s},
        // The value quoted with its line break as codes: the message keeps its lines.
        {"MM cost centre with a line break",
         GerarArquivoMM,
         {{col::ValorCentro, u"10,00"_s}, {col::ContaCentro, u"12\r\n345"_s}},
         {{col::ValorCentro, u"10,00"_s}, {col::ContaCentro, u"12\r\n34"_s}},
         {},
         u"O centro de custo de débito 12<U+000D><U+000A>345 não cabe nas 6 posições (colunas 19 a 24) do registro de "
         u"movimento da linha 1 do arquivo MM.\r\nConfira a conta de centro de custo dos lançamentos."_s},
        {"MM value",
         GerarArquivoMM,
         {{col::Valor, u"10.000.000.000.000,00"_s}},
         {{col::Valor, u"999.999.999.999,99"_s}},
         {},
         u"O valor 10000000000000,00 não cabe nas 15 posições (colunas 39 a 53) do registro de movimento da linha 1 do "
         u"arquivo MM.\r\nConfira o valor do lançamento."_s},
        {"FORTES company",
         GerarArquivoFortes,
         {},
         {},
         u"12345"_s,
         u"O código da empresa 12345 não cabe nas 4 posições (colunas 23 a 26) do registro de cabeçalho da linha 1 do "
         u"arquivo FORTES.\r\nInforme o código da empresa no AC contábil com até 4 dígitos."_s},
        {"FORTES branch",
         GerarArquivoFortes,
         {{col::Filial, u"12345"_s}},
         {{col::Filial, u"1234"_s}},
         {},
         u"O código da filial 12345 não cabe nas 4 posições (colunas 32 a 35) do registro de lançamento da linha 2 do "
         u"arquivo FORTES.\r\nExporte sem as filiais de código acima de 9999."_s},
        {"FORTES account",
         GerarArquivoFortes,
         {{col::Conta, u"2.1.01.000000000001"_s}},
         {{col::Conta, u"2.1.01.00000000"_s}},
         {},
         u"A conta 2.1.01.000000000001 não cabe nas 15 posições (colunas 17 a 31) do registro de lançamento da "
         u"linha 2 do arquivo FORTES.\r\nCadastre as contas do movimento com códigos de até 15 caracteres."_s},
        {"FORTES value",
         GerarArquivoFortes,
         {{col::Valor, u"100.000.000.000.000,00"_s}},
         {{col::Valor, u"10.000.000.000.000,00"_s}},
         {},
         u"O valor 100000000000000 não cabe nas 15 posições (colunas 101 a 115) do registro de lançamento da linha 2 "
         u"do arquivo FORTES.\r\nConfira o valor do lançamento."_s},
    };
    entrada.semMensagens = true;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        // Rows, company, lock count and dialogs are reset on every call, so the refused run and
        // the written run see nothing of each other; l.insert overwrites the base cells with the
        // case's ones.
        const auto gera = [&](const QMap<int, QString>& celulas, const QString& empresa) {
            linhas->linhas.clear();
            QMap<int, QString> l = base;
            l.insert(celulas);
            linha(l);
            entrada.empresa = empresa;
            bloqueios = 0;
            dialogos.Limpa();
            return this->gera(c.escritor);
        };
        const ResultadoLayout recusado = gera(c.largas, c.empresa.isEmpty() ? u"12"_s : c.empresa);
        EXPECT_TRUE(recusado.recusado);
        EXPECT_FALSE(recusado.gerado);
        // Exactly one box, even with semMensagens set: the refusal message is always shown.
        ASSERT_EQ(dialogos.Caixas().size(), 1);
        EXPECT_EQ(dialogos.Caixas()[0].texto, c.mensagem);
        EXPECT_TRUE(dialogos.FormsMostrados().isEmpty()); // no error dialog
        EXPECT_FALSE(QFile::exists(entrada.caminho));
        // No hidden or partial file is left in the folder either, so a refused run leaves it as it
        // found it.
        EXPECT_TRUE(QDir(QFileInfo(entrada.caminho).path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(bloqueios, 0);

        // The same row with fitting values and company 12 must be written, which shows the refusal
        // came from the width alone.
        const ResultadoLayout escrito = gera(c.cabem, u"12"_s);
        EXPECT_TRUE(escrito.gerado);
        EXPECT_FALSE(escrito.recusado);
        EXPECT_TRUE(QFile::exists(entrada.caminho));
    }
}

// With 4 records the trailer reads 94 and with 16 it reads 916, yet the total's 1 stays at the
// same index.
TEST_F(TesteLayoutsGrade, FortesTrailerKeepsItsColumnsWhateverTheCount)
{
    // One row of 50 characters: header, entry, one history record, trailer.
    linha({{col::Filial, u"001"_s},
           {col::Transacao, u"C"_s},
           {col::Data, u"05/03/2024"_s},
           {col::Conta, u"1.1.01"_s},
           {col::Historico, Historico(50)},
           {col::Valor, u"1,00"_s}});
    // The caption is set so FORTES does not stop for a missing total.
    entrada.totalCreditos = u"1,00"_s;
    gera(GerarArquivoFortes);
    const QList<QByteArray> curto = arquivo().split('\n');
    EXPECT_EQ(curto.value(3), "94        " + QByteArray(14, ' ') + "1\r");
    // Twelve debit rows with a one-character history add only entry records, 4 + 12 = 16, and
    // leave the credit total at 1.
    for (int i = 0; i < 12; ++i)
        linha({{col::Filial, u"001"_s},
               {col::Transacao, u"D"_s},
               {col::Data, u"05/03/2024"_s},
               {col::Conta, u"1.1.01"_s},
               {col::Historico, u"X"_s},
               {col::Valor, u"1,00"_s}});
    gera(GerarArquivoFortes);
    const QList<QByteArray> longo = arquivo().split('\n');
    EXPECT_EQ(longo.value(15), "916       " + QByteArray(14, ' ') + "1\r");
    EXPECT_EQ(longo.value(15).indexOf('1', 3), curto.value(3).indexOf('1', 3));
}

// The trailer's total is of the credit entries the file holds, whatever the
// caption says: a caption of another search's rows never goes into the file.
TEST_F(TesteLayoutsGrade, FortesTrailerTotalsTheCreditsWritten)
{
    // With no entry the total is still 0. Debits are never added. 0,10 + 0,20 in credits must give
    // exactly 0.3, and 22.754,44 + 1.000,01 gives 23754.45.
    struct Caso {
        const char* nome;
        QList<std::pair<QString, QString>> linhas; // transaction, value
        QByteArray total;
    } casos[] = {
        {"no entry", {}, "0"},
        {"debits only", {{u"D"_s, u"5,00"_s}}, "0"},
        {"cents that a double would blur", {{u"C"_s, u"0,10"_s}, {u"C"_s, u"0,20"_s}, {u"D"_s, u"0,30"_s}}, "0.3"},
        {"thousands", {{u"C"_s, u"22.754,44"_s}, {u"C"_s, u"1.000,01"_s}}, "23754.45"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        linhas->linhas.clear();
        for (const auto& [transacao, valor] : c.linhas)
            linha({{col::Filial, u"001"_s},
                   {col::Transacao, transacao},
                   {col::Data, u"05/03/2024"_s},
                   {col::Conta, u"1.1.01"_s},
                   {col::Historico, u"X"_s},
                   {col::Valor, valor}});
        entrada.totalCreditos = u"22.754,44"_s; // the caption of another search
        gera(GerarArquivoFortes);
        const QList<QByteArray> l = arquivo().split('\n');
        ASSERT_GE(l.size(), 2);
        // The trailer is the second-last piece, because the file ends in \r\n and the split leaves
        // an empty last piece.
        EXPECT_TRUE(l.value(l.size() - 2).endsWith(" " + c.total + "\r")) << l.value(l.size() - 2).toStdString();
    }
}

TEST_F(TesteLayoutsGrade, FortesWithoutCreditTotalWritesNoFile)
{
    exemplos();
    entrada.totalCreditos.clear();
    // The writer is called directly: the file is absent from the start, and the test expects no
    // file, one message and no lock.
    const ResultadoLayout r = GerarArquivoFortes(entrada);
    EXPECT_FALSE(r.gerado);
    EXPECT_FALSE(QFile::exists(entrada.caminho));
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_TRUE(dialogos.Caixas()[0].texto.startsWith(u"O total de créditos do movimento não foi encontrado."_s));
    EXPECT_EQ(bloqueios, 0);
}

TEST_F(TesteLayoutsGrade, ZeroAccountWarnings)
{
    exemplos();
    // A second row with neither an account nor a reduced account, on branch 003, so up to two
    // warnings can appear.
    linha({{col::Filial, u"003"_s}, {col::Transacao, u"D"_s}, {col::Data, u"07/03/2024"_s}, {col::Historico, u"OUTRO"_s},
           {col::Valor, u"1,00"_s}});
    struct Caso {
        ResultadoLayout (*escritor)(const EntradaLayout&);
        bool semMensagens;
        int resposta;
        int avisos;
        QString fim;
    };
    // The end messages name the file written.
    const QString gerado = u"Arquivo gerado com sucesso!\r\n"_s + entrada.caminho;
    const QString inconsistente = u"O Arquivo foi gerado mas existem inconsistências no mesmo! Favor verificar!\r\n"
                                  "Movimento bloqueado para Filial(is) e Data(s) Exportadas.\r\n"_s
        + entrada.caminho;
    // Answering Sim keeps the warnings coming (two). Answering Nao to the question after the first
    // stops them (one). semMensagens shows none, but the end message still shows. MM ends with the
    // plain success message because it writes no lock.
    const Caso casos[] = {
        {GerarArquivoPadrao, false, respostas::Sim, 2, inconsistente},
        {GerarArquivoPadrao, false, respostas::Nao, 1, inconsistente},
        {GerarArquivoPadrao, true, respostas::Sim, 0, inconsistente},
        {GerarArquivoMM, false, respostas::Sim, 2, gerado},
        {GerarArquivoFortes, false, respostas::Nao, 1, inconsistente},
    };
    contaFortes();
    for (const Caso& c : casos) {
        dialogos.Limpa();
        entrada.semMensagens = c.semMensagens;
        // Four answers are queued, more than any case uses; Limpa clears the leftovers at the next
        // case.
        for (int i = 0; i < 4; ++i)
            dialogos.Responde(c.resposta);
        ASSERT_TRUE(gera(c.escritor).gerado);
        const auto& caixas = dialogos.Caixas();
        // Each warning adds two boxes, the warning and the question after it, and the end message
        // adds one more.
        ASSERT_EQ(caixas.size(), 2 * c.avisos + 1);
        const auto aviso = [](const QString& filial, const QString& historico, const QString& valor) {
            return u"Existem contas reduzidas com código zero!\r\n\r\nFavor Verificar !\r\n\r\nFilial.: "_s + filial
                + u"\r\n\r\n\r\n\r\n"_s + historico + u"\r\n\r\nValor: "_s + valor;
        };
        // FORTES shows the history as its entry record holds it: the first 40 characters.
        const bool fortes = c.escritor == GerarArquivoFortes;
        if (c.avisos > 0) {
            EXPECT_EQ(caixas[0].texto, aviso(u"002"_s, Historico(fortes ? 40 : 50), u"50,00"_s));
            EXPECT_EQ(caixas[1].texto, u"Deseja continuar informando sobre contas zeradas?"_s);
        }
        if (c.avisos > 1) {
            EXPECT_EQ(caixas[2].texto, aviso(u"003"_s, u"OUTRO"_s, u"1,00"_s));
        }
        EXPECT_EQ(caixas.last().texto, c.fim);
    }
}

// Answering No to the replace question leaves the old file's bytes, reports nothing generated and
// writes no lock.
TEST_F(TesteLayoutsGrade, ReplaceQuestionAnsweredNoKeepsTheOldFile)
{
    exemplos();
    teste::PastasTemporarias::Escreve(entrada.caminho, "antigo");
    dialogos.Responde(respostas::Nao);
    const ResultadoLayout r = GerarArquivoPadrao(entrada);
    EXPECT_FALSE(r.gerado);
    EXPECT_EQ(arquivo(), "antigo");
    EXPECT_EQ(bloqueios, 0);
}

// The end of the program is no failure of the run: it passes through, with no error dialog.
TEST_F(TesteLayoutsGrade, TheProgramsEndPassesThroughTheRun)
{
    exemplos();
    entrada.semMensagens = true;
    const EncerramentoSimulado simulado;
    // While simulado lives, EncerraPrograma raises ProgramaEncerrado. The writer must let it
    // through instead of showing an error form.
    entrada.gravaBloqueio = [](ArquivoExportacao&) { EncerraPrograma(3); };
    EXPECT_THROW(gera(GerarArquivoPadrao), ProgramaEncerrado);
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
}

TEST_F(TesteLayoutsGrade, EmptyGrid)
{
    // FORTES still writes a header and a trailer with count 2, which splits into three pieces with
    // the empty last one; the pipe writer writes an empty file.
    gera(GerarArquivoFortes);
    const QList<QByteArray> fortes = arquivo().split('\n');
    EXPECT_EQ(fortes.size(), 3);
    EXPECT_TRUE(fortes.value(1).startsWith("92 "));
    gera(GerarArquivoPadrao);
    EXPECT_EQ(arquivo(), QByteArray());
}

// An empty cell (a Null of the search) in any column a writer reads gives its
// empty or zero field and never stops the run; MM keeps its columns.
TEST_F(TesteLayoutsGrade, EveryColumnEmptyKeepsTheRun)
{
    // One extra cell so col::OrigemConta fits in the row.
    colunas = 34;
    entrada.semMensagens = true;
    const QMap<int, QString> cheia{
        {col::Filial, u"001"_s}, {col::Transacao, u"D"_s}, {col::Data, u"05/03/2024"_s}, {col::Conta, u"1.1.01"_s},
        {col::Reduzida, u"1101"_s}, {col::Historico, u"PAGTO"_s}, {col::Valor, u"1.234,50"_s}, {col::Movimento, u"MOV"_s},
        {col::CodConta, u"7"_s}, {col::ContaCentro, u"301"_s}, {col::DescricaoCentro, u"ADM"_s},
        {col::ValorCentro, u"150,75"_s}, {col::FilialContabil, u"1"_s}, {col::OrigemConta, u"CNT BANC"_s}};
    const struct {
        ResultadoLayout (*escritor)(const EntradaLayout&);
        const char* nome;
    } escritores[] = {{GerarArquivoPadrao, "pipe"}, {GerarArquivoMM, "MM"}, {GerarArquivoFortes, "FORTES"}};
    for (const auto& e : escritores) {
        linhas->linhas.clear();
        linha(cheia);
        ASSERT_TRUE(gera(e.escritor).gerado);
        // The full row's output is the reference that each run with one cell emptied is compared
        // with.
        const QList<QByteArray> completo = arquivo().split('\n');
        for (auto it = cheia.cbegin(); it != cheia.cend(); ++it) {
            if (it.key() == col::Filial)
                continue;   // a row without branch is a day-total row
            SCOPED_TRACE(std::string(e.nome) + " " + std::to_string(it.key()));
            QMap<int, QString> celulas = cheia;
            celulas.remove(it.key());
            linhas->linhas.clear();
            linha(celulas);
            dialogos.Limpa();
            const ResultadoLayout r = gera(e.escritor);
            EXPECT_TRUE(r.gerado);
            EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
            const QList<QByteArray> linhas = arquivo().split('\n');
            ASSERT_GE(linhas.size(), 2);
            // MM's line keeps its length with any cell emptied except the history, which ends the
            // line.
            if (e.escritor == GerarArquivoMM && it.key() != col::Historico) {   // the history ends the line
                EXPECT_EQ(linhas[0].size(), completo[0].size());
            }
            // When the second line starts with 10040, the movement text MOV must stay at the same
            // column as in the full row.
            if (e.escritor == GerarArquivoFortes && linhas[1].startsWith("10040") && it.key() != col::Movimento) {
                EXPECT_EQ(linhas[1].indexOf("MOV"), completo[1].indexOf("MOV"));
            }
        }
    }
    // The amounts of an empty value cell.
    linhas->linhas.clear();
    QMap<int, QString> semValor = cheia;
    semValor.remove(col::Valor);
    linha(semValor);
    gera(GerarArquivoPadrao);
    // An empty value cell gives 0 in the pipe file and a right-aligned 0,00 in MM's columns 39 to
    // 53.
    EXPECT_TRUE(arquivo().startsWith("|L|D|0001|20240305|1.1.01|0|PAGTO|\r\n"));
    gera(GerarArquivoMM);
    EXPECT_EQ(arquivo().mid(38, 15), "           0,00");
}

} // namespace
