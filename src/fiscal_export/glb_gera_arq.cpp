/*
 * Builds a two-tab form that writes the fiscal exchange file of one branch over a date period, and
 * hands the work to a GeracaoFiscal that reads its parameters from the controls. A click on
 * CMD_GERA goes to ClicaGerar (question, Valida), then GeraArquivo (checks again, names the file,
 * disables the form, runs Executa). The run reports back through the callbacks set in parametros
 * and ends in fimDaGeracao, which enables the form again. Carrega must follow construction, as the
 * registration does: it opens the form's own session, fills the branch list and calls Limpar,
 * which restores the CFOP choice from the per-user setting. FilialEscolhida is set only by the
 * branch list's Click, and both the run's parameters and GravaConfigFilial read it.
 */
#include "fiscal_export/glb_gera_arq.h"
#include "core/conexao.h"
#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "core/versao_gerada.h"
#include "fiscal_export/operacoes_form.h"
#include "platform/dialeto.h"
#include "platform/dialogos.h"
#include "platform/pastas.h"
#include "platform/registro.h"
#include "platform/texto.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"
#include "platform/widgets/ponteiro.h"
#include "platform/widgets/rotulo_elidido.h"
#include "platform/widgets/teclas.h"
#include "shell/controles.h"
#include "shell/execucao_form.h"
#include "shell/filiais.h"
#include "shell/mdi_menu.h"
#include "shell/progresso.h"
#include "shell/usuario.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace kadrel {

namespace {

// The per-user setting of the CFOP choice: application, section and key.
const QString AplicacaoRegistro = QStringLiteral("Vantrel");
const QString SecaoCfop = QStringLiteral("CFOP");
// The value under this key is the combo's index as decimal text, written by the activated handler
// and read back by Limpar.
const QString ChaveCfop = QStringLiteral("0");

// Passed through CaminhoLocal for the path label in Limpar and for the folder GeraArquivo creates
// before each run.
const QString PastaExportacao = QStringLiteral("C:\\MORVANE");
// Shown by fimDaGeracao when the run ends with the SemCstPisCofins outcome.
const QString MsgSemCst = QStringLiteral(
    "Não foram encontrados códigos CST Pis e Cofins para esta filial. Faça a configuração no Kadrel "
    "configuração >> Cadastros especiais >>  vinculo da lista de produto ao CST PIS/COFINS"
    "\r\nNenhum arquivo foi gerado.");

// The parent owns the new box, so Qt deletes it with the page; the object name matches the member
// it is stored in.
QCheckBox* caixa(const char* nome, const QString& legenda, QWidget* pai)
{
    auto* c = new QCheckBox(legenda, pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}
} // namespace

// Only builds and wires the controls; no data is read until Carrega runs.
GLB_GERA_ARQ::GLB_GERA_ARQ(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GLB_GERA_ARQ"));
    setWindowTitle(QStringLiteral("Geração de arquivos para troca de informação Morvane"));
    SSTab2 = new Abas(QStringLiteral("SSTab2"),
                      {QStringLiteral("Geração de Arquivo"), QStringLiteral("Configuração de Código Acumulador por CFOP")},
                      this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(SSTab2);
    montaAba0(SSTab2->Pagina(0));
    montaAba1(SSTab2->Pagina(1));

    // Key preview: letters in upper case, Enter moves on; the accumulator code
    // takes only digits and the decimal signs.
    teclas_ = new PreVisaoTeclas(this, [this](int& codigo, QWidget* controle) {
        // TrataTecla sees every key first; only a key it leaves nonzero, typed in MSK_ACUM_CFOP,
        // is then limited to digits and decimal signs.
        TrataTecla(codigo, 0);
        if (controle && controle->objectName() == QLatin1String("MSK_ACUM_CFOP") && codigo != 0)
            ValidaTeclaNumerica(codigo, 0);
    });
    // GotFocus of the date fields and of the CFOP choice: the whole text is selected.
    for (QWidget* w : {static_cast<QWidget*>(CBO_CFOP->lineEdit()), static_cast<QWidget*>(MSK_DT_INI),
                       static_cast<QWidget*>(MSK_DT_FIM)})
        SelecionaAoEntrar(w);

    // The branch code comes from column 1 of the selected items; AtualizaFilial emits this same
    // Click to read it again.
    Conecta(LST_FILIAL, &ListaItens::Click, this,
            [this] { FilialEscolhida = int32_t(ValorNumerico(ItensSelecionados(*LST_FILIAL, 1))); });
    // Only the user's choice is remembered; Limpar's own setting of the index stores nothing new.
    Conecta(CBO_CFOP, &QComboBox::activated, this, [this](int indice) {
        // A choice that cannot be remembered is told, and stays on the screen.
        LimiteDeErro(
            [&] {
                // The index goes in as text, e.g. choosing 5.405, the second item, stores "1"; on
                // failure the error names the setting's file and its cause.
                if (!GravaRegistro(AplicacaoRegistro, SecaoCfop, ChaveCfop, QString::number(indice))) {
                    const QString arquivo = ArquivoRegistro(AplicacaoRegistro);
                    throw Erro(erros::AcessoArquivo, QStringLiteral(KADREL_TITULO),
                               QStringLiteral("Erro de caminho/acesso ao arquivo ") + QDir::toNativeSeparators(arquivo),
                               CausaDeFalhaEmArquivo(0, arquivo));
                }
            },
            {.tela = objectName()});
    });
    // With the next handler, the two boxes exclude each other: while one is checked the other is
    // disabled, and unchecking enables it again.
    Conecta(CHK_UN, &QCheckBox::toggled, this, [this](bool marcado) { CHK_UNIDADE->setEnabled(!marcado); });
    Conecta(CHK_UNIDADE, &QCheckBox::toggled, this, [this](bool marcado) { CHK_UN->setEnabled(!marcado); });
    Conecta(CMD_GERA, &QPushButton::clicked, this, [this] { ClicaGerar(); });
}

// The controls are children of the form, so Qt deletes them with it.
GLB_GERA_ARQ::~GLB_GERA_ARQ() = default;

void GLB_GERA_ARQ::montaAba0(QWidget* pagina)
{
    auto* g = new QGridLayout(pagina);
    g->addWidget(new QLabel(QStringLiteral("Selecione uma Filial/Entidade"), pagina), 0, 0);
    LST_FILIAL = new ListaItens(QStringLiteral("LST_FILIAL"), pagina);
    // The list spans rows 1 to 6, beside the period box and the five visible check boxes.
    g->addWidget(LST_FILIAL, 1, 0, 6, 1);

    auto* periodo = new QGroupBox(QStringLiteral("Período de Movimentação"), pagina);
    auto* gp = new QGridLayout(periodo);
    gp->addWidget(new QLabel(QStringLiteral("Data Inicial"), periodo), 0, 0);
    MSK_DT_INI = new CaixaMascara(QStringLiteral("MSK_DT_INI"), QStringLiteral("##/##/####"), periodo);
    gp->addWidget(MSK_DT_INI, 0, 1);
    gp->addWidget(new QLabel(QStringLiteral("Data Final"), periodo), 1, 0);
    MSK_DT_FIM = new CaixaMascara(QStringLiteral("MSK_DT_FIM"), QStringLiteral("##/##/####"), periodo);
    gp->addWidget(MSK_DT_FIM, 1, 1);
    g->addWidget(periodo, 1, 1);

    CHK_CENTRO_CUSTO = caixa("CHK_CENTRO_CUSTO", QStringLiteral("Gerar centro de custo"), pagina);
    CHK_CNT_CTB = caixa("CHK_CNT_CTB", QStringLiteral("Gerar contas contábeis"), pagina);
    CHK_UNIDADE = caixa("CHK_UNIDADE", QStringLiteral("Gerar Unidades comercializadas (registro 0120)"), pagina);
    CHK_CONS_FINAL = caixa("CHK_CONS_FINAL", QStringLiteral("Enviar Código Consumidor Final para Cupom Fiscal"), pagina);
    CHK_UN = caixa("CHK_UN", QStringLiteral("Fixar unidade = UN"), pagina);
    CHK_LISTA_PIS_COFINS = caixa("CHK_LISTA_PIS_COFINS", QStringLiteral("Códigos CST Pis e Cofins pela Lista (P/N/N)"), pagina);
    CHK_LISTA_PIS_COFINS->setChecked(true);
    CHK_LISTA_PIS_COFINS->setVisible(false);
    g->addWidget(CHK_CENTRO_CUSTO, 2, 1);
    g->addWidget(CHK_CNT_CTB, 3, 1);
    g->addWidget(CHK_UNIDADE, 4, 1);
    g->addWidget(CHK_CONS_FINAL, 5, 1);
    g->addWidget(CHK_UN, 6, 1);

    g->addWidget(new QLabel(QStringLiteral("CFOP do  produto Substituição no cupom"), pagina), 7, 0);
    CBO_CFOP = new QComboBox(pagina);
    CBO_CFOP->setObjectName(QStringLiteral("CBO_CFOP"));
    // Editable, so any typed text can reach currentText(); Valida accepts only the list's format.
    CBO_CFOP->setEditable(true);
    g->addWidget(CBO_CFOP, 7, 1);

    g->addWidget(new QLabel(QStringLiteral("Caminho onde será criado o arquivo"), pagina), 8, 0);
    TXT_CAM = new RotuloElidido(QStringLiteral("TXT_CAM"), pagina);   // a long path never widens the form
    // Disabled: the path is shown, not typed; Limpar sets it.
    TXT_CAM->setEnabled(false);
    g->addWidget(TXT_CAM, 8, 1);

    CMD_GERA = new QPushButton(QStringLiteral("&Gerar Arquivo"), pagina);
    CMD_GERA->setObjectName(QStringLiteral("CMD_GERA"));
    g->addWidget(CMD_GERA, 9, 1);
    ProgressBar1 = new QProgressBar(pagina);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The maximum is set by the run through the maximo callback.
    ProgressBar1->setMinimum(0);
    g->addWidget(ProgressBar1, 10, 0, 1, 2);
    LBL_INF = new QLabel(pagina);
    LBL_INF->setObjectName(QStringLiteral("LBL_INF"));
    QFont negrito = LBL_INF->font();
    negrito.setBold(true);
    LBL_INF->setFont(negrito);
    // Hidden until the run calls mostraTexto; fimDaGeracao hides it again.
    LBL_INF->setVisible(false);
    g->addWidget(LBL_INF, 11, 0, 1, 2);
    lblVersion = new QLabel(pagina);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    g->addWidget(lblVersion, 12, 1);
}

// Each call reads the controls again, so a change on the screen reaches the next run or record
// writer; geracao_ itself lives as long as the form.
GeracaoFiscal& GLB_GERA_ARQ::Geracao()
{
    geracao_.Parametros() = parametros();
    return geracao_;
}

ParametrosGeracao GLB_GERA_ARQ::parametros()
{
    ParametrosGeracao p;
    // The branches come from column 0 of the selected items, while FilialEscolhida is column 1,
    // read at the last Click.
    p.Filiais = ItensSelecionados(*LST_FILIAL, 0);
    p.FilialEscolhida = FilialEscolhida;
    p.DataInicial = MSK_DT_INI->Text();
    p.DataFinal = MSK_DT_FIM->Text();
    p.Arquivo = CaminhoArquivo;
    p.CentroCusto = CHK_CENTRO_CUSTO->isChecked();
    p.ContasContabeis = CHK_CNT_CTB->isChecked();
    p.Unidades = CHK_UNIDADE->isChecked();
    p.ConsumidorFinal = CHK_CONS_FINAL->isChecked();
    p.UnidadeFixa = CHK_UN->isChecked();
    // The text as typed or chosen; Valida checks it only on the ClicaGerar and GeraArquivo path,
    // not for writers run alone through sozinho.
    p.CfopSubstituicao = CBO_CFOP->currentText();
    AvisosGeracao& a = p.Avisos;
    // Row by row: the bar and the text are shown at the display's pace.
    a.texto = [this](const QString& texto) { progresso::Texto(LBL_INF, texto); };
    a.mostraTexto = [this] { LBL_INF->setVisible(true); };
    a.maximo = [this](int maximo) { progresso::Maximo(ProgressBar1, maximo); };
    a.valor = [this](int valor) { progresso::Valor(ProgressBar1, valor); };
    // Closed during the run (only a turn of the loop can close it): the run
    // stops here and the form closes after it.
    a.eventos = [this] {
        // When the pace allows no turn of the event loop now, no close is looked for; a later call
        // sees it.
        if (!DeixaEventosRodaremNaVez(this))
            return;
        // Caught in GeraArquivo, which releases the form and tells the user no file was written.
        if (FechamentoPedido(this))
            throw ExecucaoInterrompida{};
    };
    // The form's own pointer only: the screen keeps the run's hourglass.
    a.ponteiroPadrao = [this] { DefinePonteiroFormulario(this, ponteiros::Padrao); };
    // The run's text is dropped; only the outcome matters to the form.
    a.fim = [this](const QString&, DesfechoGeracao desfecho) { fimDaGeracao(desfecho); };
    return p;
}

// ---- Load, reset, close

void GLB_GERA_ARQ::Carrega()
{
    // At the top left of the main window's client area, once the form is in its child window.
    PoeNoCanto(*this);
    PassaPorCima([&] { CursorAmpulheta(this); });
    PassaPorCima([&] {
        const VersaoNumeros& v = EstadoDoCore().Versao;
        lblVersion->setText(QStringLiteral("Version %1.%2.%3").arg(v.maior).arg(v.menor).arg(v.revisao));
    });
    PassaPorCima([&] { SSTab2->SetTab(0); });
    // A connection of its own takes the place of the shared one; every later access uses it.
    AbreSessaoDoFormulario(this);
    PassaPorCima([&] {
        // The first branch is selected when the list is not empty.
        CarregaFiliais(*LST_FILIAL);
        if (LST_FILIAL->ListCount() > 0)
            LST_FILIAL->SetSelected(0, true);
    });
    // Limpar comes last, once the session is open and the branches are loaded.
    Limpar();
    PassaPorCima([&] { CursorNormal(this); });
}

void GLB_GERA_ARQ::Limpar()
{
    PassaPorCima([&] {
        CBO_CFOP->clear();
        CBO_CFOP->addItems({QStringLiteral("5.403"), QStringLiteral("5.405")});
        // No choice until the user has made one.
        CBO_CFOP->setCurrentIndex(-1);
        // Leaves currentText() empty, so with no stored choice Valida asks for a CFOP.
        CBO_CFOP->setEditText(QString());
        const QString guardado = LeRegistro(AplicacaoRegistro, SecaoCfop, ChaveCfop);
        if (!guardado.isEmpty()) {
            const int indice = ParaInteiro(guardado);
            // Only -1 to count-1 is applied: "1" selects 5.405, "-1" keeps the empty choice, and
            // "2" or higher is ignored.
            if (indice >= -1 && indice < CBO_CFOP->count())
                CBO_CFOP->setCurrentIndex(indice);
        }
    });
    PassaPorCima([&] { LimpaAcumuladores(*this); });
    PassaPorCima([&] { TXT_CAM->setText(CaminhoLocal(PastaExportacao)); });
    PassaPorCima([&] {
        // The bar goes back to zero after each reset.
        ProgressBar1->setMinimum(0);
        ProgressBar1->setValue(ProgressBar1->minimum());
    });
}

void GLB_GERA_ARQ::Fechar()
{
    FechaForm(*this);
}

// ---- Checks and the run

bool GLB_GERA_ARQ::Valida()
{
    // The checks run in this order and stop at the first failure, with a warning and, except for
    // the disabled path label, focus on the control.
    if (CBO_CFOP->currentText().isEmpty()) {
        MsgAdvertencia(QStringLiteral("Informe o CFOP do produto Substituição no cupom!"));
        PoeFoco(CBO_CFOP);
        return false;
    }
    // The box is editable: only a CFOP as the list writes it reaches the file.
    static const QRegularExpression formatoCfop(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]\\.[0-9]{3}")));
    if (!formatoCfop.match(CBO_CFOP->currentText()).hasMatch()) {
        MsgAdvertencia(QStringLiteral("CFOP do produto Substituição no cupom inválido! Informe um dígito, um ponto e "
                                      "três dígitos, como 5.405."));
        PoeFoco(CBO_CFOP);
        return false;
    }
    // A path of blanks only counts as empty.
    if (SemBrancos(TXT_CAM->text()).isEmpty()) {
        MsgAdvertencia(QStringLiteral("Informe a caminho do arquivo!"));
        return false;
    }
    // A branch code that reduces to zero counts as no branch chosen.
    if (ValorNumerico(SomenteNumeros(ItensSelecionados(*LST_FILIAL, 1))) == 0) {
        MsgAdvertencia(QStringLiteral("Informe a filial!"));
        PoeFoco(LST_FILIAL);
        return false;
    }
    for (CaixaMascara* data : {MSK_DT_INI, MSK_DT_FIM}) {
        if (!EhData(data->Text())) {
            MsgAdvertencia(QStringLiteral("Data inválida!"));
            PoeFoco(data);
            return false;
        }
    }
    // A period that ends before it starts would give a file of headers only.
    if (ParaData(MSK_DT_FIM->Text()) < ParaData(MSK_DT_INI->Text())) {
        MsgAdvertencia(QStringLiteral("A data final é anterior à data inicial!"));
        PoeFoco(MSK_DT_FIM);
        return false;
    }
    return true;
}

// A "Não" or any other answer ends before any check; after a run the success message depends on
// ArquivoGerado.
void GLB_GERA_ARQ::ClicaGerar()
{
    // A close during the run or its messages is done once this command has ended.
    const TrabalhoDoForm trabalho(this);
    if (MsgPergunta(QStringLiteral("Confirma a exportação do Layout ?")) != respostas::Sim)
        return;
    if (!Valida())
        return;
    CursorAmpulheta(this);
    GeraArquivo();
    // GeraArquivo sets this to false before each run, and only fimDaGeracao, on the Gerado
    // outcome, sets it true.
    if (ArquivoGerado)
        MsgInformacao(MensagemComArquivo(QStringLiteral("Arquivo gerado com sucesso!"), CaminhoArquivo));
    CursorNormal(this);
}

void GLB_GERA_ARQ::GeraArquivo()
{
    const TrabalhoDoForm trabalho(this);
    // The run's label goes through the pace from here: a text it reports soon after is never lost.
    progresso::Texto(LBL_INF, QStringLiteral("Exportando registros..."));
    // Lets pending events run, so the label is painted and a close asked meanwhile is seen by
    // FechamentoPedido.
    kadrel::DeixaEventosRodarem(static_cast<QObject*>(this));
    // Checked again because the controls may have changed while events ran.
    if (FechamentoPedido(this) || !Valida())
        return;
    ArquivoGerado = false;
    // The name holds no branch: a file of the same minute is replaced only when the user says so.
    const QDateTime agora = QDateTime::currentDateTime();
    // A run at 09:05 gives "D", the eight date digits, "0905" and ".txt"; two runs in the same
    // minute give the same name.
    CaminhoArquivo = QDir(TXT_CAM->text()).filePath(QStringLiteral("D") + agora.toString(QStringLiteral("ddMMyyyy"))
                                                    + agora.toString(QStringLiteral("HHmm")) + QStringLiteral(".txt"));
    // When the user declines to replace the file, nothing is written and ArquivoGerado stays
    // false.
    if (!ArquivoExportacao::PodeSubstituir(CaminhoArquivo))
        return;
    // The normal end, through fimDaGeracao, and both caught failures below enable the form again
    // through liberaForm.
    setEnabled(false);
    CursorAmpulheta(this);
    CMD_GERA->setEnabled(false);
    try {
        // Creates the folder that Limpar put in the path label, with any missing parents.
        QDir().mkpath(CaminhoLocal(PastaExportacao));
        Geracao().Executa();
    } catch (const ProgramaEncerrado&) {
        // The program's end passes on untouched and is not reported as a failed run.
        throw;
    } catch (const ExecucaoInterrompida&) {
        liberaForm();
        CursorNormal(this);
        MsgAdvertencia(QStringLiteral("A geração do arquivo foi interrompida porque a tela foi fechada. Nenhum "
                                      "arquivo foi gravado."));
    } catch (...) {
        // Any failure ends the run (the run left no file under the final
        // name): no success message.
        const Erro erro = ErroAtual();
        liberaForm();
        CursorNormal(this);
        TrataErro(erro, {.repetir = true, .desfazTransacao = true, .tela = {}});
    }
}

void GLB_GERA_ARQ::fimDaGeracao(DesfechoGeracao desfecho)
{
    // This outcome only warns and releases the form: the label and bar stay as they are, and
    // ClicaGerar restores the cursor afterwards.
    if (desfecho == DesfechoGeracao::SemCstPisCofins) {
        MsgInconsistencia(MsgSemCst);
        liberaForm();
        return;
    }
    // Any other outcome leaves ArquivoGerado false, so no success message follows.
    ArquivoGerado = desfecho == DesfechoGeracao::Gerado;
    LBL_INF->setVisible(false);
    liberaForm();
    CursorNormal(this);
    progresso::Valor(ProgressBar1, ProgressBar1->minimum());
}

void GLB_GERA_ARQ::liberaForm()
{
    setEnabled(true);
    CMD_GERA->setEnabled(true);
}

// ---- Helpers no control runs, and the registration

void AtualizaFilial(GLB_GERA_ARQ& form)
{
    // Replays the list's Click so FilialEscolhida is read again from the current selection; before
    // any Click it is 0 and nothing happens.
    if (form.FilialEscolhida != 0)
        emit form.LST_FILIAL->Click();
}

bool GravaConfigFilial(GLB_GERA_ARQ& form, const QString& Chave, int16_t Valor)
{
    // Writes Valor under key Chave for the chosen branch in PRC_FILIAL_CONFIG: the condition finds
    // the row by company, branch and key, then come the key columns with their values and the
    // value, user and change date; a Valor of 3 goes in as the SQL text of "3".
    const auto& e = EstadoDoCore();
    const QString condicao = CondicaoEmpresa()
        + QStringLiteral(" AND CD_FILIAL = %1 AND CD_CHAVE = %2")
              .arg(form.FilialEscolhida)
              .arg(dialeto::TextoSql(Chave));
    return GravaRegistro(
        QStringLiteral("PRC_FILIAL_CONFIG"), condicao,
        {QStringLiteral("CD_EMP"), QStringLiteral("CD_FILIAL"), QStringLiteral("CD_CHAVE")},
        {QString::number(e.EmpresaAtual), QString::number(form.FilialEscolhida), dialeto::TextoSql(Chave)},
        {QStringLiteral("VALOR"), QStringLiteral("CD_USU"), QStringLiteral("DT_ULT_ALT")},
        {dialeto::TextoSql(QString::number(Valor)), QString::number(e.UsuarioAtual), FormataDataBanco()}, -1);
}

void RegistraFormularioFiscal()
{
    // Each creation builds a new form and runs Carrega before handing it over.
    MDI_MENU::registraFormulario(QStringLiteral("GLB_GERA_ARQ"), [] {
        auto* form = new GLB_GERA_ARQ;
        form->Carrega();
        return form;
    });
}

} // namespace kadrel
