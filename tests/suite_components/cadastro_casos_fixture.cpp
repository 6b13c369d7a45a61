// Register cases that run alike on every engine (instantiated in
// glb_comum_test.cpp for SQLite and in glb_comum_pgtest.cpp for PostgreSQL).
#include "cadastro_motores.h"

#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/erro.h"
#include "platform/widgets/area_transferencia.h"
#include "platform/widgets/grade_flex.h"
#include "shell/estado.h"
#include "support/telas.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QFrame>
#include <QScrollBar>
#include <QTest>

using namespace kadrel;
using namespace Qt::StringLiterals;

namespace kadrel::teste {

void CadastroMotores::SetUp()
{
    SessaoTeste::SetUp();
    // A skipped base setup opens no session, so a skipped engine leaves no connection for the
    // cases.
    if (IsSkipped())
        return;
    abreSessao();
}

void CadastroMotores::reiniciaEstado()
{
    // Adds the shell's state to what the base reset clears.
    SessaoTeste::reiniciaEstado();
    reiniciaEstadoShell();
}

// setInicializaVariaveis throws Erro on a malformed line, as TextoDeConfiguracao shows, so a bad
// line never reaches Carrega.
std::unique_ptr<GLB_COMUM> CadastroMotores::abre(const QString& configuracao)
{
    auto form = std::make_unique<GLB_COMUM>();
    form->setInicializaVariaveis(configuracao);
    form->Carrega();
    return form;
}

// Mirrors typing: the box is set first, then BuscaCodigo looks the code up, either loading the
// record or keeping the typed text.
void CadastroMotores::digitaCodigo(GLB_COMUM& form, const QString& codigo)
{
    form.MSK_CD->setText(codigo);
    form.BuscaCodigo();
}

// The texts of the captured boxes; the tests read the latest one with last().
QStringList CadastroMotores::textos() const { return dialogos.Textos(); }

// One string per grid row, header included, with cells trimmed and joined by '|': the header reads
// 'Código|Descrição', and code 3 reads '0003|' followed by its name.
QStringList CadastroMotores::linhasGrade(const GLB_COMUM& form)
{
    QStringList linhas;
    const GradeFlex& g = *form.MSHFlexGridRegistros;
    for (int r = 0; r < g.Rows(); ++r) {
        QStringList celulas;
        for (int c = 0; c < g.Cols(); ++c)
            celulas << g.TextMatrix(r, c).trimmed();
        linhas << celulas.join(u'|');
    }
    return linhas;
}

} // namespace kadrel::teste

using kadrel::teste::CadastroMotores;

namespace {

// Ten comma-separated fields. The blank eighth field leaves the description length at its default,
// 60 as CodigoNumericoNaGradeNaBuscaENaGravacao checks, while 40 there gives 40. The ninth field
// sets SemEmpresa and the tenth CamposExtras.
const QString Bancos = u"banco,Bancos,o,BC_BANCO,CD_BANCO,####,NM_BANCO, ,0,0"_s;

// The first row of `consulta` on the shared connection, its fields joined by "|".
QString primeiraLinha(const QString& consulta)
{
    ado::Recordset rs = kadrel::EstadoDoCore().ConexaoBanco->Execute(consulta);
    QStringList campos;
    for (int i = 0; i < rs.FieldCount(); ++i)
        campos << QVariant(rs.Fields(i).Value()).toString();
    return campos.join(u'|');
}

} // namespace

TEST_P(CadastroMotores, TextoDeConfiguracao)
{
    const struct {
        QString texto;
        int erro;   // 0: accepted
        bool semEmpresa, extras, mantemCaixa;
        // Nine fields raise 9, and a non-number ninth field or a non-boolean tenth raises 13. -1
        // and True both count as true, and a twelfth field is ignored. A mask of & signs sets the
        // code delimiter to a single quote, while #### leaves it empty.
        QString delimitador;
    } casos[] = {
        {u"banco,Bancos,o,BC_BANCO,CD_BANCO,####,NM_BANCO,,0,0"_s, 0, false, false, false, QString()},
        {u"banco,Bancos,o,BC_BANCO,CD_BANCO,####,NM_BANCO,,0,-1,-1"_s, 0, false, true, true, QString()},
        {u"banco,Bancos,o,BC_BANCO,CD_BANCO,&&&&,NM_BANCO,,1,True,False,sobra"_s, 0, true, true, false, u"'"_s},
        {u"banco,Bancos,o,BC_BANCO,CD_BANCO,####,NM_BANCO,,0"_s, 9, false, false, false, QString()},
        {u"banco,Bancos,o,BC_BANCO,CD_BANCO,####,NM_BANCO,,X,0"_s, 13, false, false, false, QString()},
        {u"banco,Bancos,o,BC_BANCO,CD_BANCO,####,NM_BANCO,,0,talvez"_s, 13, false, false, false, QString()},
    };
    for (const auto& c : casos) {
        GLB_COMUM form;
        int erro = 0;
        try {
            form.setInicializaVariaveis(c.texto);
        } catch (const Erro& e) {
            erro = e.numero();
        }
        EXPECT_EQ(erro, c.erro) << c.texto.toStdString();
        const ConfiguracaoCadastro& cfg = form.Configuracao();
        EXPECT_EQ(cfg.TabelaCadastro, u"BC_BANCO"_s);   // stored before the missing part
        // After an error the other fields are not checked, since parsing stopped partway.
        if (c.erro != 0)
            continue;
        EXPECT_EQ(cfg.SemEmpresa != 0, c.semEmpresa) << c.texto.toStdString();
        EXPECT_EQ(cfg.CamposExtras, c.extras) << c.texto.toStdString();
        EXPECT_EQ(cfg.MantemCaixa, c.mantemCaixa) << c.texto.toStdString();
        EXPECT_EQ(cfg.DelimitadorCodigo, c.delimitador) << c.texto.toStdString();
    }
}

TEST_P(CadastroMotores, CodigoNumericoNaGradeNaBuscaENaGravacao)
{
    // The company 2 row lets the grid and the lookup show that only company 1's rows count.
    executa({u"INSERT INTO BC_BANCO (CD_EMP, CD_BANCO, NM_BANCO) VALUES (1, 12, 'ITAU')"_s,
             u"INSERT INTO BC_BANCO (CD_EMP, CD_BANCO, NM_BANCO) VALUES (1, 3, 'BRADESCO')"_s,
             u"INSERT INTO BC_BANCO (CD_EMP, CD_BANCO, NM_BANCO) VALUES (2, 7, 'OUTRA EMPRESA')"_s});
    auto form = abre(Bancos);
    // The steps below show the states: 1 loaded with nothing chosen, 2 for a new record, 4 for a
    // loaded one, and 0 after closing.
    EXPECT_EQ(form->EstadoTela, 1);
    EXPECT_EQ(form->windowTitle(), u"Bancos"_s);
    EXPECT_EQ(form->Label1->text(), u"Bancos"_s);
    EXPECT_EQ(form->TXT_DS->maxLength(), 60);   // blank length
    // The empty code shows as four zeros, one for each # in the mask.
    EXPECT_EQ(form->MSK_CD->text(), u"0000"_s);
    EXPECT_FALSE(form->Frame1->isEnabled());
    EXPECT_EQ(linhasGrade(*form), (QStringList{u"Código|Descrição"_s, u"0003|BRADESCO"_s, u"0012|ITAU"_s}));
    // Only company 1's rows reach the grid, ordered by description.
    EXPECT_TRUE(EstadoDoCore().UltimoSql.endsWith(u" WHERE CD_EMP =1 ORDER BY NM_BANCO"_s));

    // Another company's code is not loaded: the typed code stays, reformatted.
    form->TXT_DS->setText(u"digitado"_s);
    digitaCodigo(*form, u"7"_s);
    EXPECT_EQ(form->MSK_CD->text(), u"0007"_s);
    EXPECT_EQ(form->TXT_DS->text(), u"digitado"_s);
    EXPECT_EQ(form->EstadoTela, 1);

    // '12' matches company 1's row: the description loads, the frame opens and the state is 4.
    digitaCodigo(*form, u"12"_s);
    EXPECT_EQ(form->TXT_DS->text(), u"ITAU"_s);
    EXPECT_EQ(form->EstadoTela, 4);
    EXPECT_TRUE(form->Frame1->isEnabled());

    // "0012" finds the row of code 12 and updates it, in capitals.
    form->TXT_DS->setText(u"Itaú Unibanco"_s);
    form->Acao_momento();
    EXPECT_EQ(valor(u"SELECT NM_BANCO FROM BC_BANCO WHERE CD_EMP = 1 AND CD_BANCO = 12"_s).toString(), u"ITAÚ UNIBANCO"_s);
    // The count stays 3 because the save was an update.
    EXPECT_EQ(conta(u"BC_BANCO"_s), 3);
    EXPECT_EQ(form->EstadoTela, 1);

    // A new record: code 0000 takes the next number.
    form->Acao_momento();
    EXPECT_EQ(form->EstadoTela, 2);
    form->TXT_DS->setText(u"Caixa"_s);
    form->Acao_momento();
    // The expected 13 is one above 12, the highest code company 1 has; company 2's 7 plays no
    // part.
    EXPECT_EQ(valor(u"SELECT NM_BANCO FROM BC_BANCO WHERE CD_EMP = 1 AND CD_BANCO = 13"_s).toString(), u"CAIXA"_s)
        << textos().join(u'\n').toStdString() << dialogos.FormsMostrados().join(u' ').toStdString() << EstadoDoCore().UltimoSql.toStdString();
    EXPECT_TRUE(linhasGrade(*form).contains(u"0013|CAIXA"_s));

    // An empty description is refused; blanks pass.
    form->Acao_momento();
    form->TXT_DS->clear();
    form->Acao_momento();
    EXPECT_EQ(textos().last(), u"Nome do banco inválido"_s);
    EXPECT_EQ(form->EstadoTela, 2);
    form->TXT_DS->setText(u"  "_s);
    form->Acao_momento();
    // Two blanks are accepted, making 5 rows: the 3 seeded, 13, and this one.
    EXPECT_EQ(conta(u"BC_BANCO"_s), 5);

    // No to the save question leaves everything as it was.
    digitaCodigo(*form, u"3"_s);
    form->TXT_DS->setText(u"mudado"_s);
    // Scripted before the save question; the No keeps the typed text and state 4 and leaves the
    // row as it was.
    dialogos.Responde(respostas::Nao);
    form->Acao_momento();
    EXPECT_EQ(form->EstadoTela, 4);
    EXPECT_EQ(form->TXT_DS->text(), u"mudado"_s);
    EXPECT_EQ(valor(u"SELECT NM_BANCO FROM BC_BANCO WHERE CD_EMP = 1 AND CD_BANCO = 3"_s).toString(), u"BRADESCO"_s);

    // Delete: No resets the form, Yes deletes the company's row alone.
    dialogos.Responde(respostas::Nao);
    form->Excluir();
    EXPECT_EQ(form->EstadoTela, 1);
    EXPECT_EQ(conta(u"BC_BANCO"_s, u"CD_BANCO = 3"_s), 1);
    digitaCodigo(*form, u"3"_s);
    // With no answer scripted this time the delete goes through, and only company 1's row of code
    // 3 is removed.
    form->Excluir();
    EXPECT_EQ(textos().last(), u"Confirma exclusão do banco?"_s);
    EXPECT_EQ(conta(u"BC_BANCO"_s, u"CD_BANCO = 3"_s), 0);
    EXPECT_EQ(conta(u"BC_BANCO"_s, u"CD_EMP = 2"_s), 1);
    EXPECT_EQ(form->EstadoTela, 1);
}

TEST_P(CadastroMotores, CodigoTextoComparadoPeloProprioTexto)
{
    executa({u"INSERT INTO GLB_ESPECIALIDADES (CD_ESPECIALIDADE, DS_ESPECIALIDADE) VALUES ('0012', 'ZERO DOZE')"_s,
             u"INSERT INTO GLB_ESPECIALIDADES (CD_ESPECIALIDADE, DS_ESPECIALIDADE) VALUES ('12A', 'DOZE A')"_s});
    // &&&&&& makes the code text, and the ninth field at 1 makes the table company-free, matching
    // rows inserted with no CD_EMP.
    auto form = abre(u"especialidade,Especialidades,a,GLB_ESPECIALIDADES,CD_ESPECIALIDADE,&&&&&&,DS_ESPECIALIDADE,40,1,0"_s);
    EXPECT_EQ(form->TXT_DS->maxLength(), 40);
    EXPECT_TRUE(form->MSK_CD->isEnabledTo(form->Frame1));
    // A lower-case code is shown in capitals and matched as text, so '12A' and '0012' are separate
    // rows and '0012' is not read as 12.
    digitaCodigo(*form, u"12a"_s);
    EXPECT_EQ(form->MSK_CD->text(), u"12A"_s);
    EXPECT_EQ(form->TXT_DS->text(), u"DOZE A"_s);
    form->TXT_DS->setText(u"doze a mudada"_s);
    form->Acao_momento();
    digitaCodigo(*form, u"0012"_s);
    EXPECT_EQ(form->TXT_DS->text(), u"ZERO DOZE"_s);
    form->TXT_DS->setText(u"zero doze mudada"_s);
    form->Acao_momento();
    // Both saves updated their own row and none inserted.
    EXPECT_EQ(conta(u"GLB_ESPECIALIDADES"_s), 2);
    EXPECT_EQ(valor(u"SELECT DS_ESPECIALIDADE FROM GLB_ESPECIALIDADES WHERE CD_ESPECIALIDADE = '12A'"_s).toString(),
              u"DOZE A MUDADA"_s);
    EXPECT_EQ(valor(u"SELECT DS_ESPECIALIDADE FROM GLB_ESPECIALIDADES WHERE CD_ESPECIALIDADE = '0012'"_s).toString(),
              u"ZERO DOZE MUDADA"_s);

    // A code that begins with a letter is refused; a new text code never draws a number.
    form->Acao_momento();
    form->MSK_CD->setText(u"AB"_s);
    form->TXT_DS->setText(u"Nova"_s);
    // 'AB' begins with a letter and is refused with the register's own message; '5X' begins with a
    // digit and is saved as typed.
    form->Acao_momento();
    EXPECT_EQ(textos().last(), u"Código da especialidade inválida"_s);
    form->MSK_CD->setText(u"5X"_s);
    form->Acao_momento();
    EXPECT_EQ(valor(u"SELECT DS_ESPECIALIDADE FROM GLB_ESPECIALIDADES WHERE CD_ESPECIALIDADE = '5X'"_s).toString(), u"NOVA"_s);
    EXPECT_EQ(conta(u"KADREL_CONTROLE_SEQUENCIA"_s, u"NM_TABELA = 'GLB_ESPECIALIDADES'"_s), 0);
}

TEST_P(CadastroMotores, MantemCaixaGravaComoDigitado)
{
    // The eleventh field at -1 turns on MantemCaixa, so the description keeps the case it was
    // typed in instead of going to capitals.
    auto form = abre(u"banco,Bancos,o,BC_BANCO,CD_BANCO,####,NM_BANCO,,0,0,-1"_s);
    form->Acao_momento();
    form->TXT_DS->setText(u"Banco do Brasil"_s);
    form->Acao_momento();
    EXPECT_EQ(valor(u"SELECT NM_BANCO FROM BC_BANCO"_s).toString(), u"Banco do Brasil"_s);
}

// Each of the six tables: the controls shown, a record loaded into them and
// saved back from them.
TEST_P(CadastroMotores, ExtrasDasSeisTabelas)
{
    // One record in each of the six tables, plus company 1's FLAG_IMPRIMIR_NF_BOLETO set to 1,
    // under which the bank case runs.
    executa({u"INSERT INTO PRC_EMP_CONFIG (CD_EMP, CD_CHAVE, VALOR) VALUES (1, 'FLAG_IMPRIMIR_NF_BOLETO', '1')"_s,
             u"INSERT INTO PG_TP_FORN (CD_EMP, CD_TP_FORN, DS_TP, TP_FORN) VALUES (1, 1, 'REVENDA', 6)"_s,
             u"INSERT INTO BC_BANCO (CD_EMP, CD_BANCO, NM_BANCO, STS_BANCO, QTD_NF_IMPRESSAO_BOLETO) VALUES (1, 1, 'ITAU', 1, 4)"_s,
             u"INSERT INTO PRC_GRP_ECON (CD_GRP_ECON, NM_GRP_ECON, STS_GRP_ECON) VALUES (1, 'GRUPO', 1)"_s,
             u"INSERT INTO EST_ARV_MERC_PAPEL (CD_EMP, CD_PAPEL, DS_PAPEL, TP_PAPEL) VALUES (1, 1, 'A4', 1)"_s,
             u"INSERT INTO PRC_REGIAO_FISCAL (CD_REGIAO_FISCAL, DS_REGIAO_FISCAL, TIPO_REGIME_EMPRESA,"
             u" FLAG_FRETE_BASE_ICMS, FLAG_GERAR_IMPOSTO_RETIDO) VALUES (1, 'SUL', 3, 1, 1)"_s,
             u"INSERT INTO GLB_ESPECIALIDADES (CD_ESPECIALIDADE, DS_ESPECIALIDADE, SIGLA) VALUES ('1', 'CARDIO', 'CRD')"_s});
    const struct {
        QString configuracao;
        QStringList visiveis;
        // Pairs 'name=value' joined by ';': a combo takes the value as an index, a line edit as
        // text. In every row the loaded index equals the stored value and the index set is what
        // gets saved, so TP_FORN 6 shows as index 6 and index 9 writes 9.
        QString carregado;        // control=index or text after the lookup
        QString mudanca;          // control=index or text before the save
        QString consulta;         // the columns after the save
        QString esperado;
    } casos[] = {
        {u"tipo,Tipos,o,PG_TP_FORN,CD_TP_FORN,####,DS_TP,,0,-1"_s, {u"LBL_TP_FORN"_s, u"CBO_TP_FORN"_s},
         u"CBO_TP_FORN=6"_s, u"CBO_TP_FORN=9"_s, u"SELECT TP_FORN FROM PG_TP_FORN WHERE CD_TP_FORN = 1"_s, u"9"_s},
        {u"banco,Bancos,o,BC_BANCO,CD_BANCO,####,NM_BANCO,,0,-1"_s,
         {u"LblStatusBcGrupo"_s, u"CboStsBanco"_s, u"lblQtdNfImpressaoBoleto"_s, u"txtQtdNfImpressaoBoleto"_s},
         u"CboStsBanco=1;txtQtdNfImpressaoBoleto=4"_s, u"CboStsBanco=0;txtQtdNfImpressaoBoleto=-1"_s,
         u"SELECT STS_BANCO, QTD_NF_IMPRESSAO_BOLETO FROM BC_BANCO WHERE CD_BANCO = 1"_s, u"0|-1"_s},
        {u"grupo,Grupos,o,PRC_GRP_ECON,CD_GRP_ECON,####,NM_GRP_ECON,,1,-1"_s, {u"LblStatusBcGrupo"_s, u"CboStsBanco"_s},
         u"CboStsBanco=1"_s, u"CboStsBanco=0"_s, u"SELECT STS_GRP_ECON FROM PRC_GRP_ECON WHERE CD_GRP_ECON = 1"_s, u"0"_s},
        {u"papel,Papéis,o,EST_ARV_MERC_PAPEL,CD_PAPEL,####,DS_PAPEL,,0,-1"_s, {u"LBL_TP_FORN"_s, u"CBO_TP_FORN"_s},
         u"CBO_TP_FORN=1"_s, u"CBO_TP_FORN=0"_s, u"SELECT TP_PAPEL FROM EST_ARV_MERC_PAPEL WHERE CD_PAPEL = 1"_s, u"0"_s},
        {u"região,Regiões,a,PRC_REGIAO_FISCAL,CD_REGIAO_FISCAL,####,DS_REGIAO_FISCAL,,1,-1"_s,
         {u"LBL_TP_FORN"_s, u"CBO_TP_FORN"_s, u"LblStatusBcGrupo"_s, u"CboStsBanco"_s, u"lblSiglaEspecialidade"_s, u"CBO_STS"_s},
         u"CBO_TP_FORN=3;CboStsBanco=1;CBO_STS=1"_s, u"CBO_TP_FORN=4;CboStsBanco=0;CBO_STS=0"_s,
         u"SELECT TIPO_REGIME_EMPRESA, FLAG_FRETE_BASE_ICMS, FLAG_GERAR_IMPOSTO_RETIDO FROM PRC_REGIAO_FISCAL"_s, u"4|0|0"_s},
        {u"especialidade,Especialidades,a,GLB_ESPECIALIDADES,CD_ESPECIALIDADE,&&&,DS_ESPECIALIDADE,,1,-1"_s,
         {u"lblSiglaEspecialidade"_s, u"txtSiglaEspecialidade"_s}, u"txtSiglaEspecialidade=CRD"_s,
         u"txtSiglaEspecialidade=CAR"_s, u"SELECT SIGLA FROM GLB_ESPECIALIDADES"_s, u"CAR"_s},
    };
    // Every optional control; each case expects exactly its visiveis shown and all the others
    // hidden.
    const QStringList extras = {u"LBL_TP_FORN"_s, u"CBO_TP_FORN"_s, u"LblStatusBcGrupo"_s, u"CboStsBanco"_s,
                                u"lblQtdNfImpressaoBoleto"_s, u"txtQtdNfImpressaoBoleto"_s, u"lblSiglaEspecialidade"_s,
                                u"txtSiglaEspecialidade"_s, u"CBO_STS"_s};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.configuracao.toStdString());
        auto form = abre(c.configuracao);
        for (const QString& nome : extras)
            EXPECT_EQ(!form->findChild<QWidget*>(nome)->isHidden(), c.visiveis.contains(nome)) << nome.toStdString();
        digitaCodigo(*form, u"1"_s);
        ASSERT_EQ(form->EstadoTela, 4);
        // With confere true the pairs are asserted, with false they are applied; a name that is
        // neither a combo nor a line edit is skipped silently.
        const auto aplica = [&](const QString& pares, bool confere) {
            for (const QString& par : pares.split(u';')) {
                const QString nome = par.section(u'=', 0, 0), v = par.section(u'=', 1);
                if (auto* lista = form->findChild<QComboBox*>(nome)) {
                    if (confere)
                        EXPECT_EQ(lista->currentIndex(), v.toInt()) << nome.toStdString();
                    else
                        lista->setCurrentIndex(v.toInt());
                } else if (auto* caixa = form->findChild<QLineEdit*>(nome)) {
                    if (confere)
                        EXPECT_EQ(caixa->text(), v) << nome.toStdString();
                    else
                        caixa->setText(v);
                }
            }
        };
        aplica(c.carregado, true);
        aplica(c.mudanca, false);
        form->Acao_momento();
        EXPECT_EQ(form->EstadoTela, 1);
        // The selected columns of the first row are joined by '|', so the bank row expects '0|-1':
        // status 0, and a quantity of -1 stored as set.
        EXPECT_EQ(primeiraLinha(c.consulta), c.esperado);
    }
}

TEST_P(CadastroMotores, RegiaoFiscalNaGradeENovaInclusao)
{
    // Region 1 has a NULL regime, and region 3 has values outside the lists (regime 9, freight
    // flag 5).
    executa({u"INSERT INTO PRC_REGIAO_FISCAL (CD_REGIAO_FISCAL, DS_REGIAO_FISCAL, TIPO_REGIME_EMPRESA,"
             u" FLAG_FRETE_BASE_ICMS, FLAG_GERAR_IMPOSTO_RETIDO) VALUES (1, 'A NULO', NULL, 0, 1)"_s,
             u"INSERT INTO PRC_REGIAO_FISCAL VALUES (2, 'B LUCRO REAL', 4, 1, 0)"_s,
             u"INSERT INTO PRC_REGIAO_FISCAL VALUES (3, 'C DESCONHECIDO', 9, 5, 1)"_s});
    auto form = abre(u"região,Regiões,a,PRC_REGIAO_FISCAL,CD_REGIAO_FISCAL,####,DS_REGIAO_FISCAL,,1,-1"_s);
    // The grid spells the three choices out: the NULL regime as 'Não definido', flags 1 and 0 as
    // Sim and Não, and unlisted values (9 and 5) as empty cells.
    EXPECT_EQ(linhasGrade(*form),
              (QStringList{u"Código|Descrição|Regime Tributário|Compõe frete na base ICMS?|Gera imposto retido?"_s,
                           u"0001|A NULO|Não definido|Não|Sim"_s, u"0002|B LUCRO REAL|Lucro Real|Sim|Não"_s,
                           u"0003|C DESCONHECIDO|||Sim"_s}));
    digitaCodigo(*form, u"1"_s);
    EXPECT_EQ(form->CBO_TP_FORN->currentText(), u"<< Não definido >>"_s);
    // A new region with its three choices.
    form->Limpar();
    form->Acao_momento();
    form->TXT_DS->setText(u"Norte"_s);
    form->CBO_TP_FORN->setCurrentIndex(2);
    form->CboStsBanco->setCurrentIndex(1);
    form->Acao_momento();
    // The three choices packed into one number: regime index 2, freight index 1, and the untouched
    // retained-tax list giving 0, so 2*100 + 1*10 + 0 = 210.
    EXPECT_EQ(valor(u"SELECT TIPO_REGIME_EMPRESA * 100 + FLAG_FRETE_BASE_ICMS * 10 + FLAG_GERAR_IMPOSTO_RETIDO"
                    u" FROM PRC_REGIAO_FISCAL WHERE DS_REGIAO_FISCAL = 'NORTE'"_s).toInt(),
              210);
}

TEST_P(CadastroMotores, EspecialidadeGravaDataDeCadastroEDeAlteracao)
{
    auto form = abre(u"especialidade,Especialidades,a,GLB_ESPECIALIDADES,CD_ESPECIALIDADE,&&&,DS_ESPECIALIDADE,,1,-1"_s);
    form->Acao_momento();
    form->MSK_CD->setText(u"7"_s);
    form->TXT_DS->setText(u"Pediatria"_s);
    form->txtSiglaEspecialidade->setText(u"PED"_s);
    form->Acao_momento();
    // A new row gets DT_CAD and no DT_ULT_ALT.
    EXPECT_EQ(conta(u"GLB_ESPECIALIDADES"_s, u"DT_CAD IS NOT NULL AND DT_ULT_ALT IS NULL AND SIGLA = 'PED'"_s), 1);
    // DT_CAD is moved to a fixed past value so the next check shows that an update keeps it and
    // only sets DT_ULT_ALT.
    executa({u"UPDATE GLB_ESPECIALIDADES SET DT_CAD = '2001-01-01'"_s});
    digitaCodigo(*form, u"7"_s);
    // Saving a loaded record with no change still counts as an alteration.
    form->Acao_momento();
    EXPECT_EQ(conta(u"GLB_ESPECIALIDADES"_s, u"DT_ULT_ALT IS NOT NULL AND DT_CAD = '2001-01-01'"_s), 1);
}

TEST_P(CadastroMotores, ExtrasDeOutraTabelaGravamSoCodigoEDescricao)
{
    // A table the extras do not know: its record loads and saves plainly,
    // with no column list left over from an earlier save.
    executa({u"INSERT INTO EST_PROD_PRT (CD_EMP, CD_PRT, DS_PRT) VALUES (1, 5, 'PRATELEIRA')"_s});
    auto papel = abre(u"papel,Papéis,o,EST_ARV_MERC_PAPEL,CD_PAPEL,####,DS_PAPEL,,0,-1"_s);
    papel->Acao_momento();
    papel->TXT_DS->setText(u"Carta"_s);
    papel->Acao_momento();
    auto form = abre(u"prateleira,Prateleiras,a,EST_PROD_PRT,CD_PRT,####,DS_PRT,,0,-1"_s);
    // A table with no extras shows none of the extra controls.
    for (const char* nome : {"LBL_TP_FORN", "CBO_TP_FORN", "LblStatusBcGrupo", "CboStsBanco"})
        EXPECT_TRUE(form->findChild<QWidget*>(QLatin1String(nome))->isHidden()) << nome;
    digitaCodigo(*form, u"5"_s);
    EXPECT_EQ(form->EstadoTela, 4);
    form->TXT_DS->setText(u"Prateleira alta"_s);
    form->Acao_momento();
    EXPECT_EQ(valor(u"SELECT DS_PRT FROM EST_PROD_PRT WHERE CD_PRT = 5"_s).toString(), u"PRATELEIRA ALTA"_s);
    form->Acao_momento();
    form->TXT_DS->setText(u"Nova"_s);
    form->Acao_momento();
    // The new shelf is inserted as well, giving two rows with the one seeded.
    EXPECT_EQ(conta(u"EST_PROD_PRT"_s), 2);
}

TEST_P(CadastroMotores, PrecoPorClasseDeClienteGravaUsuarioEData)
{
    // The insert also fills CD_USU with 1, DT_CAD, and FLAG_PRECO_GRATUITO with 0, though the form
    // asks only for the description.
    auto form = abre(u"classe,Classes,a,EST_PROD_PRECO_DESC_CLAS_CLIENTE,CD_CLAS_CLIENTE,####,DS_CLAS_CLIENTE,,1,0"_s);
    form->Acao_momento();
    form->TXT_DS->setText(u"Atacado"_s);
    form->Acao_momento();
    EXPECT_EQ(conta(u"EST_PROD_PRECO_DESC_CLAS_CLIENTE"_s,
                    u"CD_USU = 1 AND DT_CAD IS NOT NULL AND FLAG_PRECO_GRATUITO = 0 AND DS_CLAS_CLIENTE = 'ATACADO'"_s),
              1);
}

TEST_P(CadastroMotores, QuantidadeDoBancoAbaixoDeMenosUm)
{
    // Runs once with the company flag off and once with it on: -5 is saved as 0 both times, and
    // only with the flag at '1' is the user told so.
    for (const char* flag : {"0", "1"}) {
        // Both tables are cleared each round, so the single SELECT below reads the row just saved.
        executa({u"DELETE FROM PRC_EMP_CONFIG"_s, u"DELETE FROM BC_BANCO"_s,
                 u"INSERT INTO PRC_EMP_CONFIG (CD_EMP, CD_CHAVE, VALOR) VALUES (1, 'FLAG_IMPRIMIR_NF_BOLETO', '"_s
                     + QLatin1String(flag) + u"')"_s});
        dialogos.Limpa();
        auto form = abre(u"banco,Bancos,o,BC_BANCO,CD_BANCO,####,NM_BANCO,,0,-1"_s);
        form->Acao_momento();
        form->TXT_DS->setText(u"Banco"_s);
        form->txtQtdNfImpressaoBoleto->setText(u"-5"_s);
        form->Acao_momento();
        EXPECT_EQ(textos().contains(u"Por padrão a quantidade minima de notas fiscais a serem impressas no boleto é de 0(zero)."_s),
                  QLatin1String(flag) == u"1"_s);
        EXPECT_EQ(valor(u"SELECT QTD_NF_IMPRESSAO_BOLETO FROM BC_BANCO"_s).toInt(), 0);
    }
}

TEST_P(CadastroMotores, DescricaoRepetidaNoEcommerce)
{
    executa({u"INSERT INTO EST_PROD_DEPARTAMENTO_ECOMMERCE VALUES (4, 'MODA')"_s});
    auto form = abre(u"departamento,Departamentos,o,EST_PROD_DEPARTAMENTO_ECOMMERCE,CD_DPTO,####,DS_DPTO,,1,0"_s);
    form->Acao_momento();
    form->TXT_DS->setText(u"MODA"_s);
    form->Acao_momento();
    // A description already used by another code is refused, naming that code, and the form stays
    // in state 2.
    EXPECT_EQ(textos().last(), u"Descrição já existente no cadastro de código: 4."_s);
    EXPECT_EQ(form->EstadoTela, 2);
    EXPECT_EQ(conta(u"EST_PROD_DEPARTAMENTO_ECOMMERCE"_s), 1);
    // The same code with its own description passes.
    digitaCodigo(*form, u"4"_s);
    form->Acao_momento();
    EXPECT_EQ(form->EstadoTela, 1);
    EXPECT_EQ(conta(u"EST_PROD_DEPARTAMENTO_ECOMMERCE"_s), 1);
}

TEST_P(CadastroMotores, ExclusaoRecusadaComLinhasVinculadas)
{
    const QString msg = u"Não foi possivel excluir o registro. Registro em uso, para prosseguir com a exclusão, revise os"
                        u" produtos vinculados."_s;
    const struct {
        QString configuracao, tabela, vinculo;
        // Shelf 5 is in use through a company 1 row of EST_PROD_CPL or a row of
        // EST_PROD_PRT_GRP_RESSUPRIMENTO_CPL, but a company 2 row of EST_PROD_CPL does not count.
        // Drawer 5 is in use through EST_PROD_GVT_PRC_FILIAL, and with no link it is deleted.
        bool recusa;
    } casos[] = {
        {u"prateleira,Prateleiras,a,EST_PROD_PRT,CD_PRT,####,DS_PRT,,0,0"_s, u"EST_PROD_PRT"_s,
         u"INSERT INTO EST_PROD_CPL (CD_EMP, CD_FILIAL, CD_PROD, PRAT) VALUES (1, 1, 1, 5)"_s, true},
        {u"prateleira,Prateleiras,a,EST_PROD_PRT,CD_PRT,####,DS_PRT,,0,0"_s, u"EST_PROD_PRT"_s,
         u"INSERT INTO EST_PROD_PRT_GRP_RESSUPRIMENTO_CPL VALUES (1, 5, 2)"_s, true},
        {u"prateleira,Prateleiras,a,EST_PROD_PRT,CD_PRT,####,DS_PRT,,0,0"_s, u"EST_PROD_PRT"_s,
         u"INSERT INTO EST_PROD_CPL (CD_EMP, CD_FILIAL, CD_PROD, PRAT) VALUES (2, 1, 1, 5)"_s, false},
        {u"gaveta,Gavetas,a,EST_PROD_GVT,CD_GVT,####,DS_GVT,,0,0"_s, u"EST_PROD_GVT"_s,
         u"INSERT INTO EST_PROD_GVT_PRC_FILIAL VALUES (1, 5, 3)"_s, true},
        {u"gaveta,Gavetas,a,EST_PROD_GVT,CD_GVT,####,DS_GVT,,0,0"_s, u"EST_PROD_GVT"_s, QString(), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.vinculo.toStdString());
        // Every link table is emptied and the register's table holds only code 5, so each case
        // sees just its own link.
        executa({u"DELETE FROM EST_PROD_CPL"_s, u"DELETE FROM EST_PROD_PRT_GRP_RESSUPRIMENTO_CPL"_s,
                 u"DELETE FROM EST_PROD_GVT_PRC_FILIAL"_s, u"DELETE FROM "_s + c.tabela,
                 u"INSERT INTO "_s + c.tabela + u" VALUES (1, 5, 'CINCO')"_s});
        if (!c.vinculo.isEmpty())
            executa({c.vinculo});
        dialogos.Limpa();
        auto form = abre(c.configuracao);
        digitaCodigo(*form, u"5"_s);
        form->Excluir();
        EXPECT_EQ(textos().contains(msg), c.recusa);
        EXPECT_EQ(conta(c.tabela), c.recusa ? 1 : 0);
        EXPECT_EQ(form->EstadoTela, 1);
        // Refused or not, the delete leaves no transaction open.
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    }
}

TEST_P(CadastroMotores, GravacaoQueFalhaDesfazATransacao)
{
    // A column the register does not fill makes the insert fail after the
    // code has been drawn: nothing stays, the form keeps its state.
    executa({u"CREATE TABLE T_CADASTRO (CD_EMP INTEGER NOT NULL, CD_T INTEGER NOT NULL, DS_T VARCHAR(60),"
             u" OBRIGATORIO INTEGER NOT NULL)"_s});
    auto form = abre(u"item,Itens,o,T_CADASTRO,CD_T,####,DS_T,,0,0"_s);
    form->Acao_momento();
    form->TXT_DS->setText(u"Falha"_s);
    // The error dialog that the failed insert shows is answered CANCELAR.
    dialogos.RespondeModal(u"GLB_ERR_SIST"_s, u"CANCELAR"_s);
    form->Acao_momento();
    EXPECT_TRUE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    EXPECT_EQ(conta(u"T_CADASTRO"_s), 0);
    EXPECT_EQ(conta(u"KADREL_CONTROLE_SEQUENCIA"_s, u"NM_TABELA = 'T_CADASTRO'"_s), 0);   // the drawn number went back too
    EXPECT_EQ(form->EstadoTela, 2);
    EXPECT_EQ(form->TXT_DS->text(), u"Falha"_s);
}

TEST_P(CadastroMotores, CopiaEPesquisaEFechamento)
{
    executa({u"INSERT INTO BC_BANCO (CD_EMP, CD_BANCO, NM_BANCO) VALUES (1, 1, 'A')"_s,
             u"INSERT INTO BC_BANCO (CD_EMP, CD_BANCO, NM_BANCO) VALUES (1, 2, 'B')"_s,
             u"INSERT INTO BC_BANCO (CD_EMP, CD_BANCO, NM_BANCO) VALUES (1, 3, 'C')"_s});
    auto form = abre(Bancos);
    form->MSHFlexGridRegistros->SetTextMatrix(2, 0, QString());   // an empty leading cell adds no TAB
    form->CopiaGrid();
    const GradeFlex& g = *form->MSHFlexGridRegistros;
    // Cells are TAB-separated and each row ends in CR LF; row 2's emptied code cell leaves no TAB
    // before 'B'.
    EXPECT_EQ(TextoAreaTransferencia(),
              g.TextMatrix(0, 0) + u'\t' + g.TextMatrix(0, 1) + u"\r\n0001\tA\r\nB\r\n0003\tC\r\n"_s);
    EXPECT_EQ(textos().last(), u"Os dados foram copiados para memória ! Você já pode descarregar no Excel !"_s);
    form->Pesquisar();
    EXPECT_EQ(textos().last(), u"O Formulário Cadastro Bancos, já possui pesquisa interna na parte inferior do formulário,"
                               u" para alteração clique duplo na linha correspondente a qual deseja alterar."_s);

    // Closing while a record is loaded asks first.
    form->show();
    // Row 0 is the header, so row 1 is the first record; loading it puts the form in state 4.
    form->EscolheLinha(1);
    ASSERT_EQ(form->EstadoTela, 4);
    // The first close is refused by the No and keeps state 4; the second, with no answer scripted,
    // closes and leaves state 0.
    dialogos.Responde(respostas::Nao);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(form->EstadoTela, 4);
    EXPECT_EQ(textos().last(), u"Registro não foi Salvo Deseja Realmente Sair?"_s);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(form->EstadoTela, 0);
}

TEST_P(CadastroMotores, TeclasEmMaiusculasSemApostrofo)
{
    auto form = abre(Bancos);
    form->show();
    form->Acao_momento();
    form->TXT_DS->setFocus();
    // Typed keys reach the box in capitals and the apostrophe is dropped, so "d'ab" becomes 'DAB'.
    QTest::keyClicks(form->TXT_DS, u"d'ab"_s);
    EXPECT_EQ(form->TXT_DS->text(), u"DAB"_s);
}

// A text pasted with control characters (TAB, ESC, CR LF) is stored with a
// blank for each, as the files write them: the grid and its copy show it
// whole. A text code and the extra text take the same.
TEST_P(CadastroMotores, ControlesColadosGravadosComoBrancos)
{
    const struct {
        QString configuracao;
        QString codigo, descricao, sigla; // pasted; an empty code draws the next number
        QString consulta, esperado;
        QString linhaGrade;
    } casos[] = {
        {Bancos, QString(), u"Banco\tdo\033Brasil\r\nS.A."_s, QString(), u"SELECT NM_BANCO FROM BC_BANCO"_s,
         u"BANCO DO BRASIL  S.A."_s, u"0001\tBANCO DO BRASIL  S.A."_s},
        {u"especialidade,Especialidades,a,GLB_ESPECIALIDADES,CD_ESPECIALIDADE,&&&,DS_ESPECIALIDADE,,1,-1"_s, u"7\tA"_s,
         u"Cardio\tlogia"_s, u"C\x1bR"_s, u"SELECT CD_ESPECIALIDADE, DS_ESPECIALIDADE, SIGLA FROM GLB_ESPECIALIDADES"_s,
         u"7 A|CARDIO LOGIA|C R"_s, u"7 A\tCARDIO LOGIA"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.configuracao.toStdString());
        auto form = abre(c.configuracao);
        form->Acao_momento();
        ASSERT_EQ(form->EstadoTela, 2);
        // Pastes through the clipboard over the whole selection and asserts the box kept the
        // controls, so the blanks appear at save and not in the box.
        const auto cola = [](QLineEdit* caixa, const QString& texto) {
            DefineTextoAreaTransferencia(texto);
            caixa->selectAll();
            caixa->paste();
            ASSERT_EQ(caixa->text(), texto) << "the box keeps what was pasted";
        };
        if (!c.codigo.isEmpty())
            cola(form->MSK_CD, c.codigo);
        cola(form->TXT_DS, c.descricao);
        if (!c.sigla.isEmpty())
            cola(form->txtSiglaEspecialidade, c.sigla);
        form->Acao_momento();
        EXPECT_EQ(primeiraLinha(c.consulta), c.esperado);
        EXPECT_EQ(form->EstadoTela, 1);
        form->CopiaGrid();
        // The copied row is checked whole, between the CR LF pairs that end rows, so a control
        // left in the text would split it.
        EXPECT_TRUE(TextoAreaTransferencia().contains(u"\r\n"_s + c.linhaGrade + u"\r\n"_s))
            << TextoAreaTransferencia().toStdString();
    }
}

// The C1 controls, the line separators and the invisible marks are stored as
// the C0 controls are: a blank each, however they reached the description
// (typed, pasted, set through the box), so that the grid shows the row on one
// line and two names that look alike are stored alike.
TEST_P(CadastroMotores, SeparadoresEInvisiveisGravadosComoBrancos)
{
    const char16_t caracteres[] = {0x85, 0x90, 0x9B, 0x2028, 0x2029, 0x200B, 0x200D, 0x2060, 0xFEFF};
    enum Via { Digitado, Colado, PelaCaixa };
    // Each save draws the next bank code, 1, 2, 3 and on in loop order, on the same table.
    int codigo = 0;
    for (const char16_t c : caracteres) {
        for (const Via via : {Digitado, Colado, PelaCaixa}) {
            SCOPED_TRACE(std::to_string(int(c)) + " " + std::to_string(int(via)));
            auto form = abre(Bancos);
            form->show();
            form->Acao_momento();
            ASSERT_EQ(form->EstadoTela, 2);
            const QString texto = u"Banco"_s + QChar(c) + u"Sul"_s;
            switch (via) {
            case Digitado:
                form->TXT_DS->setFocus();
                // ASCII characters are sent as key clicks; any other character goes as a key event
                // that carries only its text.
                for (const QChar letra : texto)
                    if (letra.unicode() < 0x7F)
                        QTest::keyClick(form->TXT_DS, char(letra.unicode()));
                    else
                        QTest::sendKeyEvent(QTest::Click, form->TXT_DS, Qt::Key_unknown, QString(letra), {});
                break;
            case Colado:
                DefineTextoAreaTransferencia(texto);
                form->TXT_DS->selectAll();
                form->TXT_DS->paste();
                break;
            case PelaCaixa: form->TXT_DS->setText(texto); break;
            }
            form->Acao_momento();
            EXPECT_EQ(form->EstadoTela, 1);
            // A typed control never reaches the box, as a typed TAB or ESC does not.
            const QString gravado = via == Digitado && c < 0xA0 ? u"BANCOSUL"_s : u"BANCO SUL"_s;
            ++codigo;
            EXPECT_EQ(primeiraLinha(u"SELECT NM_BANCO FROM BC_BANCO WHERE CD_BANCO = "_s + QString::number(codigo)),
                      gravado);
            // The grid shows the code padded to four digits, 3 as '0003'.
            EXPECT_TRUE(linhasGrade(*form).contains(QString::number(codigo).rightJustified(4, u'0') + u'|' + gravado))
                << linhasGrade(*form).join(u" / "_s).toStdString();
        }
    }
}

// A click on a row of the bank register selects it and moves nothing: the
// code column and the titles stay in sight, the descriptions whole from their
// first letter.
TEST_P(CadastroMotores, CliqueNaLinhaNaoRolaAGrade)
{
    // Skipped on every engine but SQLite.
    if (GetParam() != teste::MotorTeste::SQLite)
        GTEST_SKIP();
    executa({u"INSERT INTO BC_BANCO (CD_EMP, CD_BANCO, NM_BANCO) VALUES (1, 1, 'BANCO DO BRASIL'),"
             u" (1, 104, 'CAIXA ECONOMICA FEDERAL'), (1, 237, 'BRADESCO')"_s});
    auto form = abre(Bancos);
    form->show();
    QApplication::processEvents();
    GradeFlex& g = *form->MSHFlexGridRegistros;
    ASSERT_EQ(g.Rows(), 4);
    // The description column is wider than the view, so scrolling to a clicked description would
    // move the code column out of sight.
    ASSERT_GT(g.columnWidth(1), g.viewport()->width()); // the description column is wider than the grid
    // Clicks rows 2 and 3 in the description, 40 pixels in from the cell's left edge, then row 1
    // in the code column.
    for (const auto& [linha, coluna] : {std::pair{2, 1}, std::pair{3, 1}, std::pair{1, 0}}) {
        const QRect celula = g.visualRect(g.model()->index(linha, coluna));
        const QPoint ponto(coluna == 1 ? celula.left() + 40 : celula.center().x(), celula.center().y());
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, ponto);
        // What the view would do once no double-click can follow.
        QTest::qWait(QApplication::doubleClickInterval() + 150);
        EXPECT_EQ(g.currentRow(), linha);
        EXPECT_TRUE(g.selectionModel()->isSelected(g.model()->index(linha, coluna)));
        // The horizontal scroll, the first column's offset and the first row's offset must all
        // stay at 0.
        EXPECT_EQ(g.horizontalScrollBar()->value(), 0);
        EXPECT_EQ(g.columnViewportPosition(0), 0);
        EXPECT_EQ(g.rowViewportPosition(0), 0);
    }
    // A screenshot is saved only when KADREL_TELAS names a folder.
    if (const QString pasta = qEnvironmentVariable("KADREL_TELAS"); !pasta.isEmpty())
        form->grab().save(pasta + u"/GLB_COMUM-clique.png"_s);
}

TEST_P(CadastroMotores, TelaDoCadastro)
{
    if (GetParam() != teste::MotorTeste::SQLite)
        GTEST_SKIP();
    executa({u"INSERT INTO PRC_REGIAO_FISCAL VALUES (1, 'SUL', 3, 1, 0)"_s,
             u"INSERT INTO PRC_REGIAO_FISCAL VALUES (2, 'NORTE', 1, 0, 1)"_s});
    auto form = abre(u"região,Regiões fiscais,a,PRC_REGIAO_FISCAL,CD_REGIAO_FISCAL,####,DS_REGIAO_FISCAL,,1,-1"_s);
    form->show();
    digitaCodigo(*form, u"1"_s);
    // The screenshot below is saved before the problems are asserted, so it is there to look at
    // when they fail the test.
    const QStringList problemas = teste::ProblemasDeTela(form.get());
    // Falls back to the temporary folder when KADREL_TELAS is unset.
    const QString png = qEnvironmentVariable("KADREL_TELAS", QDir::tempPath()) + u"/GLB_COMUM.png"_s;
    EXPECT_TRUE(form->grab().save(png));
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join(u"\n"_s).toStdString();
}

TEST_P(CadastroMotores, ValorSemLinhaNaListaFicaComoGravado)
{
    // Values with no entry in their lists: bank status 7 and 2, paper type 2, supplier type 12,
    // and region values 9, 5 and 2.
    executa({u"INSERT INTO BC_BANCO (CD_EMP, CD_BANCO, NM_BANCO, STS_BANCO) VALUES (1, 1, 'ITAU', 7)"_s,
             u"INSERT INTO BC_BANCO (CD_EMP, CD_BANCO, NM_BANCO, STS_BANCO) VALUES (1, 2, 'BRADESCO', 2)"_s,
             u"INSERT INTO EST_ARV_MERC_PAPEL (CD_EMP, CD_PAPEL, DS_PAPEL, TP_PAPEL) VALUES (1, 1, 'A4', 2)"_s,
             u"INSERT INTO PG_TP_FORN (CD_EMP, CD_TP_FORN, DS_TP, TP_FORN) VALUES (1, 1, 'REVENDA', 12)"_s,
             u"INSERT INTO PRC_REGIAO_FISCAL (CD_REGIAO_FISCAL, DS_REGIAO_FISCAL, TIPO_REGIME_EMPRESA,"
             u" FLAG_FRETE_BASE_ICMS, FLAG_GERAR_IMPOSTO_RETIDO) VALUES (1, 'SUL', 9, 5, 2)"_s});
    const struct {
        QString configuracao;
        QString codigo;
        QStringList semEscolha; // lists that show no choice after the lookup
        QString mudanca;        // list=index chosen before the save, if any
        QString consulta;
        // An unlisted value leaves its combo at -1 and is written back unchanged unless a choice
        // is made. Bank 2's status 2 becomes 1 once index 1 is picked, and the region keeps 9 and
        // 2 while its freight flag takes 1.
        QString esperado;
    } casos[] = {
        {u"banco,Bancos,o,BC_BANCO,CD_BANCO,####,NM_BANCO,,0,-1"_s,
         u"1"_s,
         {u"CboStsBanco"_s},
         {},
         u"SELECT STS_BANCO FROM BC_BANCO WHERE CD_BANCO = 1"_s,
         u"7"_s},
        {u"banco,Bancos,o,BC_BANCO,CD_BANCO,####,NM_BANCO,,0,-1"_s,
         u"2"_s,
         {u"CboStsBanco"_s},
         u"CboStsBanco=1"_s,
         u"SELECT STS_BANCO FROM BC_BANCO WHERE CD_BANCO = 2"_s,
         u"1"_s},
        {u"papel,Papéis,o,EST_ARV_MERC_PAPEL,CD_PAPEL,####,DS_PAPEL,,0,-1"_s,
         u"1"_s,
         {u"CBO_TP_FORN"_s},
         {},
         u"SELECT TP_PAPEL FROM EST_ARV_MERC_PAPEL"_s,
         u"2"_s},
        {u"tipo,Tipos,o,PG_TP_FORN,CD_TP_FORN,####,DS_TP,,0,-1"_s,
         u"1"_s,
         {u"CBO_TP_FORN"_s},
         {},
         u"SELECT TP_FORN FROM PG_TP_FORN"_s,
         u"12"_s},
        {u"região,Regiões,a,PRC_REGIAO_FISCAL,CD_REGIAO_FISCAL,####,DS_REGIAO_FISCAL,,1,-1"_s,
         u"1"_s,
         {u"CBO_TP_FORN"_s, u"CboStsBanco"_s, u"CBO_STS"_s},
         u"CboStsBanco=1"_s,
         u"SELECT TIPO_REGIME_EMPRESA, FLAG_FRETE_BASE_ICMS, FLAG_GERAR_IMPOSTO_RETIDO FROM PRC_REGIAO_FISCAL"_s,
         u"9|1|2"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.configuracao + u" "_s + c.codigo).toStdString());
        auto form = abre(c.configuracao);
        digitaCodigo(*form, c.codigo);
        ASSERT_EQ(form->EstadoTela, 4);
        for (const QString& nome : c.semEscolha)
            EXPECT_EQ(form->findChild<QComboBox*>(nome)->currentIndex(), -1) << nome.toStdString();
        if (!c.mudanca.isEmpty())
            form->findChild<QComboBox*>(c.mudanca.section(u'=', 0, 0))
                ->setCurrentIndex(c.mudanca.section(u'=', 1).toInt());
        // Only the description changes, so the save must carry the unlisted values through.
        form->TXT_DS->setText(u"Outro nome"_s);
        form->Acao_momento();
        EXPECT_EQ(form->EstadoTela, 1);
        EXPECT_EQ(primeiraLinha(c.consulta), c.esperado);
    }
}

// A save ("Sim") reloads the grid where it was: the code column, the titles
// and the descriptions' first letters stay in sight after a save of a row
// picked in the description column, and a grid the user had scrolled keeps
// its place.
TEST_P(CadastroMotores, GravacaoNaoRolaAGrade)
{
    if (GetParam() != teste::MotorTeste::SQLite)
        GTEST_SKIP();
    executa({u"INSERT INTO BC_BANCO (CD_EMP, CD_BANCO, NM_BANCO) VALUES (1, 1, 'BANCO DO BRASIL'),"
             u" (1, 104, 'CAIXA ECONOMICA FEDERAL'), (1, 237, 'BRADESCO')"_s});
    auto form = abre(Bancos);
    form->show();
    QApplication::processEvents();
    GradeFlex& g = *form->MSHFlexGridRegistros;
    ASSERT_GT(g.columnWidth(1), g.viewport()->width());
    // Once with the view at its start and once scrolled by one step; the save must leave either
    // position as it was.
    for (const int rolagem : {0, 1}) {
        SCOPED_TRACE(rolagem);
        g.horizontalScrollBar()->setValue(rolagem);
        // BRADESCO, picked by a double-click on its description.
        const QRect celula = g.visualRect(g.model()->index(2, 1));
        const QPoint ponto(celula.left() + 40, celula.center().y());
        // A single click first, then the double-click that loads the row into the form, state 4.
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, ponto);
        ASSERT_EQ(form->EstadoTela, 4);
        form->TXT_DS->setFocus();
        form->TXT_DS->setText(u"BRADESCO "_s + QString::number(rolagem));
        form->Acao_momento();
        // Waits out the double-click interval so any delayed scroll from the click happens before
        // the checks.
        QTest::qWait(QApplication::doubleClickInterval() + 150);
        EXPECT_EQ(primeiraLinha(u"SELECT NM_BANCO FROM BC_BANCO WHERE CD_BANCO = 237"_s),
                  u"BRADESCO "_s + QString::number(rolagem));
        EXPECT_EQ(form->EstadoTela, 1);
        EXPECT_EQ(g.horizontalScrollBar()->value(), rolagem);
        EXPECT_EQ(g.rowViewportPosition(0), 0);
        // The code column is checked in place only when the view started unscrolled.
        if (rolagem == 0) {
            EXPECT_EQ(g.columnViewportPosition(0), 0);
        }
        if (const QString pasta = qEnvironmentVariable("KADREL_TELAS"); !pasta.isEmpty() && rolagem == 0)
            form->grab().save(pasta + u"/GLB_COMUM-gravacao.png"_s);
    }
}
