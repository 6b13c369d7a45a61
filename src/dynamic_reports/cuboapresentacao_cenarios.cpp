// Scenarios: the cube's layout stored per calling screen in
// GLB_CONSULTA_DINAMICA_CENARIOS, with the owner rule, the name question and
// the panel that lists, loads and deletes them.
#include "core/dados.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "dynamic_reports/cuboapresentacao.h"
#include "platform/campo_limpo.h"
#include "platform/dialeto.h"
#include "platform/dialogos.h"
#include "platform/widgets/dialogos_qt.h"
#include "platform/texto.h"
#include "platform/widgets/grade_flex.h"
#include "shell/menu_contexto.h"

#include <QAction>
#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <limits>

using namespace Qt::StringLiterals;

namespace kadrel {

using namespace cubo;

namespace {

const QString Tabela = u"GLB_CONSULTA_DINAMICA_CENARIOS"_s;
constexpr int TamanhoNomeCenario = 100; // NM_CENARIO VARCHAR(100)

QString FormatoGrade()
{
    return u"<Nome do cenário"_s + QString(71, u' ') + u"|<Usuário"_s + QString(48, u' ') + u"|^ Data hora"_s
           + QString(21, u' ');
}

QString CondicaoCenario(const QString& nome, const QString& tela)
{
    return u"NM_CENARIO = "_s + dialeto::TextoSql(nome) + u" AND NM_FRM = "_s + dialeto::TextoSql(tela);
}

// Opens a statement on the shared connection into RecordsetGlobal, kept in UltimoSql first.
ado::Recordset& Consulta(const QString& sql)
{
    EstadoCore& e = EstadoDoCore();
    e.UltimoSql = sql;
    e.RecordsetGlobal = ado::Recordset();
    // Refused once in this command, told once.
    FalhaSeRecusadaNoComando();
    e.RecordsetGlobal.Open(sql, *e.ConexaoBanco);
    return e.RecordsetGlobal;
}

void LiberaRecordset() { EstadoDoCore().RecordsetGlobal = ado::Recordset(); }

// A stored text as the list and the labels show it: a control character a blank, the invisible ones gone,
// an emoji's sequence whole; a row past a name's bounds (written by hand) cut to them.
QString NomeVisivel(QString texto)
{
    for (QChar& c : texto)
        if (const char16_t u = c.unicode(); u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029)
            c = u' ';
    return NomeCortado(SemCaracteresDeControle(texto), TamanhoNomeCenario);
}

// A typed scenario name as it is checked and stored. A pasted name brings tabs, line breaks and invisible
// marks along: they would split its row in the list, so they go first. Upper case may lengthen it (a
// ligature becomes two letters): the cut to what NM_CENARIO holds comes after, counted as the database
// counts, in code points, and where a reader's character ends (a letter keeps its accents, a flag its
// halves).
QString NomeParaGravar(const QString& digitado)
{
    return SemBrancosNasPontas(
        CortaEmCaracteres(SemBrancosNasPontas(SemCaracteresDeControle(digitado)).toUpper(), TamanhoNomeCenario));
}

// Why a typed scenario name cannot be stored, checked before anything works on it: a run of marks past
// the limit, or a name that the cut to NM_CENARIO leaves empty; empty when it can, or when nothing was
// typed (the question was given up).
QString FalhaDoNomeDigitado(const QString& digitado)
{
    // Blank-looking characters alone (the braille blank, a filler) are nothing typed, as the key has them.
    if (NomeEmBranco(digitado))
        return {};
    // Its breaks and invisible characters as codes: a message never takes its lines from a name.
    const QString mostrado = NomeComCodigos(NomeCortado(digitado, TamanhoNomeCenario));
    if (ConfereNome(digitado, std::numeric_limits<qsizetype>::max()) == LimiteDoNome::MarcasDemais)
        return u"O nome \"%1\" tem mais de %2 marcas combinadas seguidas (acentos sobre uma só letra). "
               u"Por favor, escolha outro nome."_s.arg(mostrado)
                   .arg(MaximoMarcasSeguidas);
    if (NomeParaGravar(digitado).isEmpty())
        return u"O nome \"%1\" não cabe nos %2 caracteres do nome de um cenário. Por favor, escolha outro nome."_s
            .arg(mostrado)
            .arg(TamanhoNomeCenario);
    return {};
}

// A stored name that a name typed here could be: within NM_CENARIO and the run of marks. Any other row
// (written by hand, or by an older program) is never keyed, and matches no name.
bool NomeGuardadoComparavel(const QString& guardado)
{
    return ConfereNome(guardado, TamanhoNomeCenario) == LimiteDoNome::Dentro;
}

// The layout and data files of one save or load, in a folder of our own that
// goes with them.
struct ArquivosTemporarios {
    QTemporaryDir pasta;
    QString Layout() const { return pasta.filePath(u"meta.dat"_s); }
    QString Dados() const { return pasta.filePath(u"meta.dad"_s); }
    void exige() const
    {
        if (!pasta.isValid())
            throw Erro(kadrel::erros::AcessoArquivo, OrigemCuboApresentacao,
                       u"Não foi possível criar a pasta temporária: "_s + pasta.errorString());
    }
};

QByteArray LeArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(kadrel::erros::AcessoArquivo, OrigemCuboApresentacao,
                   u"Não foi possível ler o arquivo \""_s + caminho + u"\"."_s);
    return f.readAll();
}

void GravaArquivo(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw Erro(kadrel::erros::AcessoArquivo, OrigemCuboApresentacao,
                   u"Não foi possível gravar o arquivo \""_s + caminho + u"\"."_s);
}

// The server's date and time as the columns take it.
QString DataHoraServidor()
{
    EstadoCore& e = EstadoDoCore();
    ado::Recordset r = e.ConexaoBanco->Execute(dialeto::ConsultaDataHoraServidor(e.TipoBanco));
    QVariant v = r.State() == ado::adStateOpen && !r.Eof() ? r.Fields(0).Value() : QVariant();
    QDateTime dt = v.toDateTime();
    if (v.typeId() == QMetaType::QString)
        if (const auto d = LeData(v.toString()))
            dt = *d;
    if (!dt.isValid())
        dt = QDateTime::currentDateTime();
    return dt.toString(u"yyyy-MM-dd hh:mm:ss"_s);
}

// Why a load of a stored layout failed, from the failure in flight (called inside a handler).
struct FalhaDaCarga {
    QString motivo;         // the cube's reason, for a layout or a formula it refuses; empty for none
    bool soOMotivo = false; // a layout read whole refused for what it holds: that reason alone
    QString descricao;      // the failure's own words, whatever it was
};

FalhaDaCarga FalhaEmCurso(const QByteArray& layout, bool aplicado)
{
    FalhaDaCarga f;
    try {
        throw;
    } catch (const ProgramaEncerrado&) {
        throw;
    } catch (const Erro& e) {
        f.descricao = e.descricao();
        if (e.numero() == cubo::erros::ArquivoInvalido || e.numero() == cubo::erros::FormulaInvalida) {
            f.motivo = e.descricao();
            // Once applied, a clash with the screen's definitions or a column its data lacks says the
            // scenario is another report's or the layout changed: the usual words too.
            f.soOMotivo = !aplicado && Cubo::LayoutLegivel(layout);
        }
    } catch (...) {
    }
    return f;
}

const QString SegundaLinha = u"O cenário selecionado não foi criado para este relatório ou houve mudanças no layout."_s;

// The load's message for that failure.
QString MensagemDaCarga(const FalhaDaCarga& f)
{
    const QString primeira = u"Não foi possível carregar o cenário."_s;
    if (f.soOMotivo)
        return primeira + u"\r\n"_s + f.motivo;
    return primeira + u"\r\n"_s + SegundaLinha
        + u"\r\nTente novamente no relatório correto ou exclua e recrie o cenário."_s
        + (f.motivo.isEmpty() ? QString() : u"\r\n"_s + f.motivo);
}

} // namespace

void CUBOAPRESENTACAO::ListaCenarios()
{
    PassaPorCima(
        [this] {
            ReabreConexaoSeCaiu();
            ado::Recordset& rs = Consulta(
                u"SELECT C.NM_CENARIO, U.NM_USU, C.DT_CAD FROM GLB_CONSULTA_DINAMICA_CENARIOS C INNER JOIN GLB_USU U"
                u" ON U.CD_USU = C.CD_USU WHERE C.NM_FRM = "_s
                + dialeto::TextoSql(FormChamador));
            Grid_Cenarios->SetRedraw(false);
            Grid_Cenarios->SetRows(2);
            Grid_Cenarios->SetFormatString(FormatoGrade());
            Grid_Cenarios->Clear();
            Grid_Cenarios->SetFormatString(FormatoGrade());
            const bool algum = !rs.Eof();
            if (algum)
                Grid_Cenarios->removeRow(1);
            else
                Grid_Cenarios->SetRowData(1, 0);
            nomesCenarios_.clear();
            for (; !rs.Eof(); rs.MoveNext()) {
                // The row keeps the name as stored: a load or a delete acts on that scenario, whatever the
                // grid shows of a name that holds control characters.
                const QString nome = TextoPadrao(rs.Fields(0).Value());
                nomesCenarios_.append(nome);
                const QString textos[] = {NomeVisivel(nome), NomeVisivel(TextoPadrao(rs.Fields(1).Value())),
                                          Formata(rs.Fields(2).Value(), u"dd/mm/yyyy hh:mm"_s)};
                Grid_Cenarios->AdicionaLinha(textos, 3);
                Grid_Cenarios->SetRowData(Grid_Cenarios->Rows() - 1, qint32(nomesCenarios_.size()));
            }
            Grid_Cenarios->SetRedraw(true);
            if (algum)
                Botao(u"cmd_abre_cenario"_s)->setEnabled(true);
            LiberaRecordset();
        },
        [this] {
            Grid_Cenarios->SetRedraw(true);
            TrataErro(ErroAtual(), {.tela = OrigemCuboApresentacao});
        });
}

QString CUBOAPRESENTACAO::NomeCenarioDaLinha(int linha) const
{
    if (linha < Grid_Cenarios->FixedRows() || linha >= Grid_Cenarios->Rows())
        return {};
    return nomesCenarios_.value(Grid_Cenarios->RowData(linha) - 1);
}

QVariantList CUBOAPRESENTACAO::ConsultaCenario(const QString& nome)
{
    ado::Recordset& rs = Consulta(u"SELECT * FROM GLB_CONSULTA_DINAMICA_CENARIOS WHERE "_s + CondicaoCenario(nome, FormChamador));
    if (rs.Eof())
        return {false};
    return {true, rs.Fields(u"CD_USU"_s).Value()};
}

QVariantList CUBOAPRESENTACAO::ConsultaCenarioPelaChave(const QString& nome)
{
    // Compared here, by the names' key, not by the database's equality: a name that reads as a stored one
    // is that one, whatever its letters' case, form or invisible characters, on every engine alike.
    ado::Recordset& rs = Consulta(u"SELECT NM_CENARIO, CD_USU FROM GLB_CONSULTA_DINAMICA_CENARIOS WHERE NM_FRM = "_s
                                  + dialeto::TextoSql(FormChamador));
    const QString chave = ChaveDeNome(nome);
    for (; !rs.Eof(); rs.MoveNext())
        if (const QString guardado = TextoPadrao(rs.Fields(0).Value());
            NomeGuardadoComparavel(guardado) && ChaveDeNome(guardado) == chave)
            return {true, rs.Fields(1).Value()};
    return {false};
}

void CUBOAPRESENTACAO::PedeNomeCenario(QString& nome, QVariantList& consulta)
{
    // A name refused as typed is asked for again; nothing typed gives the question up.
    const auto pergunta = [] {
        for (;;) {
            const QString digitado = CaixaEntrada(u"Digite um nome para o novo cenário"_s, u"Cenário"_s);
            const QString falha = FalhaDoNomeDigitado(digitado);
            if (falha.isEmpty())
                return NomeParaGravar(digitado);
            MsgInformacao(falha);
        }
    };
    nome = pergunta();
    consulta.clear();
    if (nome.isEmpty())
        return;
    consulta = ConsultaCenarioPelaChave(nome);
    while (consulta.value(0).toBool()) {
        MsgInformacao(u"Cenário já existente. Por favor, escolha outro nome."_s);
        nome = pergunta();
        if (nome.isEmpty())
            return;
        consulta = ConsultaCenarioPelaChave(nome);
    }
}

void CUBOAPRESENTACAO::aplicaCenario(Cubo& c, const QByteArray& layout, const ListaCampos& campos,
                                     const QByteArray& dados, bool doArquivo, bool& aplicado)
{
    const ObjetoLayout objeto = Cubo::LayoutDeBytes(layout);
    const QString nome = objeto.Nomes().value(0);
    c.AplicaLayout(objeto, nome, objeto.NomesSob(nome).value(0));
    aplicado = true;
    configuraFatos(c, campos);
    // The screen's definitions beside the stored facts: a name the layout's facts take makes the totals wrong.
    if (const QString falha = c.FalhaDosNomes(); !falha.isEmpty())
        throw Erro(cubo::erros::ArquivoInvalido, OrigemCuboApresentacao, falha);
    c.DeBytesDados(dados);
    // A layout naming a column the screen's data no longer has does not fit; after "Abrir", the data
    // are the opened file's, and the message says so.
    c.ConfereDados(doArquivo ? u"nos dados do arquivo aberto"_s : QString());
}

QString CUBOAPRESENTACAO::falhaDoCenario(const QByteArray& layout)
{
    // What a load of these bytes on this screen runs, on a cube of its own: the screen's definitions, the
    // layout, then the data a load would meet, in this window now and in the screen's next one (its own
    // data, while the cube shows a file's).
    Cubo& c = ContourCubeX1->cubo();
    const QByteArray mostrados = c.BytesDados();
    for (const QByteArray* dados : {&mostrados, &std::as_const(dadosDaTela_)}) {
        if (dados->isEmpty())
            continue;
        bool aplicado = false;
        try {
            Cubo prova;
            aplicaCenario(prova, layout, CamposBase, *dados, dados == &mostrados && !dadosDaTela_.isEmpty(), aplicado);
        } catch (...) {
            const FalhaDaCarga f = FalhaEmCurso(layout, aplicado);
            return !f.motivo.isEmpty() ? f.motivo : !f.descricao.isEmpty() ? f.descricao : SegundaLinha;
        }
    }
    return {};
}

bool CUBOAPRESENTACAO::cenarioGravavel(const QByteArray& layout)
{
    const QString falha = falhaDoCenario(layout);
    if (falha.isEmpty())
        return true;
    MsgInconsistencia(u"Não foi possível gravar o cenário: ele não poderia ser carregado depois.\r\n"_s + falha);
    return false;
}

void CUBOAPRESENTACAO::SalvaCenario()
{
    LimiteDeErro(
        [this] {
            // Checked before any question: a scenario that could never be loaded is not stored.
            if (!cenarioGravavel(ContourCubeX1->cubo().BytesLayout()))
                return;
            QString nome;
            QVariantList consulta;
            const auto novo = [&] {
                PedeNomeCenario(nome, consulta);
                if (!nome.isEmpty())
                    GravaCenario(-1, nome);
            };
            if (CenarioAtual.isEmpty()) {
                novo();
            } else {
                const QVariantList atual = ConsultaCenario(CenarioAtual);
                if (!atual.value(0).toBool()) {
                    novo();
                } else if (atual.value(1).toLongLong() == EstadoDoCore().UsuarioAtual) {
                    if (MsgPergunta(u"Deseja substituir o cenário atual?"_s) == respostas::Sim)
                        GravaCenario(0, CenarioAtual);
                    else
                        novo();
                } else if (MsgPergunta(u"Este cenário não pode ser alterado porque pertence a outro usuário.\r\n"
                                       u"Deseja Criar um cenário novo?"_s)
                           == respostas::Sim) {
                    novo();
                }
            }
        },
        {.tela = OrigemCuboApresentacao});
    LiberaRecordset();
}

void CUBOAPRESENTACAO::GravaCenario(int16_t novo, const QString& nome)
{
    EstadoCore& e = EstadoDoCore();
    PassaPorCima(
        [&] {
            ArquivosTemporarios temp;
            temp.exige();
            if (novo == 0) {
                ado::Recordset& rs = Consulta(u"SELECT NM_CENARIO FROM GLB_CONSULTA_DINAMICA_CENARIOS WHERE "_s
                                              + CondicaoCenario(CenarioAtual, FormChamador));
                if (rs.Eof()) {
                    LiberaRecordset();
                    MsgInconsistencia(u"Erro ao gravar cenário."_s);
                    return;
                }
            }
            ContourCubeX1->cubo().SalvaLayout(temp.Layout());
            const QByteArray layout = LeArquivo(temp.Layout());
            QFile::remove(temp.Layout());
            // The very bytes about to be stored, loaded as a load will: a refused save writes nothing,
            // the stored scenario left as it was.
            if (!cenarioGravavel(layout))
                return;

            ado::Comando cmd;
            cmd.ActiveConnection = e.ConexaoBanco.get();
            auto& p = cmd.Parameters();
            if (novo != 0) {
                cmd.CommandText =
                    u"INSERT INTO GLB_CONSULTA_DINAMICA_CENARIOS (NM_FRM, NM_CENARIO, CD_USU, DT_CAD, ARQUIVO_CENARIO)"
                    u" VALUES (?, ?, ?, "_s
                    + dialeto::TextoSql(DataHoraServidor()) + u", ?)"_s;
                p.Append(
                    ado::Comando::CreateParameter(u"NM_FRM"_s, ado::adVarChar, ado::adParamInput, 100, FormChamador));
                p.Append(ado::Comando::CreateParameter(u"NM_CENARIO"_s, ado::adVarChar, ado::adParamInput,
                                                       TamanhoNomeCenario, nome));
                p.Append(ado::Comando::CreateParameter(u"CD_USU"_s, ado::adInteger, ado::adParamInput, 4,
                                                       int(e.UsuarioAtual)));
                p.Append(ado::Comando::CreateParameter(u"ARQUIVO_CENARIO"_s, ado::adBinary, ado::adParamInput,
                                                       long(layout.size()), layout));
            } else {
                cmd.CommandText =
                    u"UPDATE GLB_CONSULTA_DINAMICA_CENARIOS SET ARQUIVO_CENARIO = ? WHERE NM_CENARIO = ? AND NM_FRM = ?"_s;
                e.UltimoSql = cmd.CommandText;
                p.Append(ado::Comando::CreateParameter(u"ARQUIVO_CENARIO"_s, ado::adBinary, ado::adParamInput,
                                                       long(layout.size()), layout));
                p.Append(ado::Comando::CreateParameter(u"NM_CENARIO"_s, ado::adVarChar, ado::adParamInput, 100,
                                                       CenarioAtual));
                p.Append(
                    ado::Comando::CreateParameter(u"NM_FRM"_s, ado::adVarChar, ado::adParamInput, 100, FormChamador));
            }
            cmd.Execute(nullptr, ado::adExecuteNoRecords);
            CenarioAtual = nome;
            // The label names the scenario now in use, as a load from the panel does.
            LBL_CENARIO->setText(u"Cenário: "_s + NomeVisivel(nome));
            LBL_CENARIO->adjustSize();
            LiberaRecordset();
            ListaCenarios();
        },
        [this] {
            LiberaRecordset();
            TrataErro(ErroAtual(), {.tela = OrigemCuboApresentacao});
        });
}

void CUBOAPRESENTACAO::carregaCenario()
{
    Cubo& c = ContourCubeX1->cubo();
    const bool atualizava = c.Atualizacao();
    const ListaCampos campos = CamposApresentacao;
    QByteArray antes, layoutLido;
    bool aplicado = false;
    try {
        ado::Recordset& rs = Consulta(u"SELECT ARQUIVO_CENARIO FROM GLB_CONSULTA_DINAMICA_CENARIOS WHERE "_s
                                      + CondicaoCenario(CenarioAtual, FormChamador));
        if (rs.Eof())
            throw Erro(kadrel::erros::BancoDados, OrigemCuboApresentacao,
                       u"Cenário inexistente: "_s + NomeComCodigos(CenarioAtual));
        layoutLido = rs.Fields(0).Value().toByteArray();
        ArquivosTemporarios temp;
        temp.exige();
        GravaArquivo(temp.Layout(), layoutLido);
        c.SalvaDados(temp.Dados());
        antes = c.BytesCubo();
        c.DefineAtualizacao(false);
        // The same steps a save checks its bytes with (aplicaCenario), here on the cube shown.
        aplicaCenario(c, LeArquivo(temp.Layout()), CamposApresentacao, LeArquivo(temp.Dados()), !dadosDaTela_.isEmpty(),
                      aplicado);
        c.DefineAtualizacao(true);
        LiberaRecordset();
        RecarregaFatosEstaticos();
    } catch (const ProgramaEncerrado&) {
        throw;
    } catch (...) {
        // A layout the cube refuses says which name or limit and why, under the usual words.
        const FalhaDaCarga falha = FalhaEmCurso(layoutLido, aplicado);
        // The cube goes back to what it showed before the load.
        if (!antes.isEmpty())
            PassaPorCima([&] { c.DeBytesCubo(antes); });
        CamposApresentacao = campos;
        c.DefineAtualizacao(atualizava);
        LiberaRecordset();
        MsgInconsistencia(MensagemDaCarga(falha));
        throw CenarioNaoCarregado();
    }
}

void CUBOAPRESENTACAO::ExcluiCenario(const QString& nome, const QString& tela)
{
    EstadoCore& e = EstadoDoCore();
    e.CondicaoPesquisa = CondicaoCenario(nome, tela) + u" AND CD_USU = "_s + QString::number(e.UsuarioAtual);
    ExcluiRegistro(Tabela, e.CondicaoPesquisa);
}

void CUBOAPRESENTACAO::ApagaCenarioSelecionado(int escolha)
{
    if (escolha != 1)
        return;
    LimiteDeErro(
        [this] {
            const QString nome = NomeCenarioDaLinha(Grid_Cenarios->Row());
            if (!nome.isEmpty())
                ExcluiCenario(nome, FormChamador);
        },
        {.tela = OrigemCuboApresentacao});
    ListaCenarios();
}

void CUBOAPRESENTACAO::Grid_Cenarios_DblClick()
{
    const QString nome = NomeCenarioDaLinha(Grid_Cenarios->Row());
    // The scenario in use loads again too: that is how its stored layout comes back after changes.
    if (!nome.trimmed().isEmpty()) {
        setEnabled(false);
        estadoDinamico().CamposCubo = CamposApresentacao;
        const QString anterior = CenarioAtual;
        const ListaCampos campos = CamposApresentacao;
        if (CarregaApresentacao(FormChamador, nullptr, QString(), CabecalhoAtual, QString(), nome)) {
            LBL_CENARIO->setText(u"Cenário: "_s + NomeVisivel(nome));
            LBL_CENARIO->adjustSize();
        } else {
            // The viewer stays as it was.
            CenarioAtual = anterior;
            CamposApresentacao = campos;
        }
        setEnabled(true);
    }
    CMD_FECHA_PFORM_Click();
}

void CUBOAPRESENTACAO::Grid_Cenarios_MouseDown(int botao)
{
    if (botao != 2)
        return;
    const QString nome = NomeCenarioDaLinha(Grid_Cenarios->Row());
    if (nome.trimmed().isEmpty())
        return;
    ApagaCenarioSelecionado(MostraMenuContexto(this, {{1, u"Apagar cenário: "_s + NomeVisivel(nome)}}, QCursor::pos()));
}

} // namespace kadrel
