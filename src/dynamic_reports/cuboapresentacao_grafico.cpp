// The viewer's chart: start-up, the chart tool bar and its type menu, Esc,
// and the page operations that copy the cube as shown into the chart's grid.
#include "core/trata_erro.h"
#include "dynamic_reports/cuboapresentacao.h"
#include "dynamic_reports/grafico.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace kadrel {

using namespace cubo;

namespace {

// The positions an axis shows, less its totals (the whole cube's one
// position when the axis holds no dimension): totals would dwarf the members.
std::vector<const PosicaoEixo*> PosicoesGrafico(const std::vector<PosicaoEixo>& todas)
{
    // Keeps pointers into the caller's vector, so the result is valid only while that vector is
    // alive and unchanged.
    std::vector<const PosicaoEixo*> r;
    for (const PosicaoEixo& p : todas)
        if (!p.Total && !p.Caminho.empty())
            r.push_back(&p);
    // This fallback runs when every position is a total or has an empty path. An axis with no
    // dimension then still yields its single whole-cube position. The result is empty only when
    // the axis has no positions at all.
    if (r.empty())
        for (const PosicaoEixo& p : todas)
            r.push_back(&p);
    return r;
}

// Collects the visible fact views in index order. MontaGradeGrafico and PreencheGrafico both
// number the chart's rows by this same order, so the two must keep using this helper.
std::vector<const VisaoFato*> VisoesVisiveis(Cubo& c)
{
    std::vector<const VisaoFato*> r;
    for (int i = 0; i < c.QtdeVisoesFato(); ++i)
        if (c.VisaoFatoEm(i).Visivel)
            r.push_back(&c.VisaoFatoEm(i));
    return r;
}

// Builds a row label by joining each level's member text with " / ". Path entry j is read through
// the axis's dimension j, so a two-level path of members A and B gives "A / B". An empty path is
// the whole cube and is shown as Total.
QString TextoCaminho(Cubo& c, Eixo& eixo, const PosicaoEixo& p)
{
    if (p.Caminho.empty())
        return u"Total"_s;
    QStringList partes;
    for (size_t j = 0; j < p.Caminho.size(); ++j)
        partes << c.TextoMembro(eixo.Dimensao(int(j)), p.Caminho[j]);
    return partes.join(u" / "_s);
}

} // namespace

void CUBOAPRESENTACAO::IniciaGrafico()
{
    // Chart1 becomes the chart that every later call draws into. LimpaGrafico then hides it and
    // forgets the cube.
    GraficoAtual = Chart1;
    LimpaGrafico();
}

void CUBOAPRESENTACAO::LimpaGrafico()
{
    // With mView null, QtdeColunasGrafico returns -1, and MontaGradeGrafico and PreencheGrafico
    // return at once. This lasts until MostraCuboNoGrafico sets mView again.
    mView = nullptr;
    if (GraficoAtual && GraficoAtual->isVisible())
        GraficoAtual->hide();
}

void CUBOAPRESENTACAO::Define3D(int16_t flag)
{
    const int tipo = GraficoAtual->TipoGrafico();
    // Types of 10 or more are never changed here.
    if (tipo >= 10)
        return;
    // A nonzero flag turns an odd type into the even type just below it, and a zero flag turns an
    // even type into the odd type just above it. For example, 5 with flag -1 becomes 4, and 4 with
    // flag 0 becomes 5. A type that already has the asked-for parity stays as it is.
    if (flag != 0 && tipo % 2 == 1)
        GraficoAtual->DefineTipoGrafico(tipo - 1);
    else if (flag == 0 && tipo % 2 == 0)
        GraficoAtual->DefineTipoGrafico(tipo + 1);
}

int16_t CUBOAPRESENTACAO::QtdeColunasGrafico() const
{
    if (!mView)
        return -1;
    // Caps the page size by the number of column positions the chart uses: 8 per page over 3
    // columns gives 3.
    return int16_t(std::min<size_t>(size_t(mColumnsOnPage), PosicoesGrafico(mView->PosicoesColuna()).size()));
}

void CUBOAPRESENTACAO::DefineColunasPorPagina(int16_t n)
{
    // The count is taken before the change, so the rebuild below happens only when the number of
    // columns actually shown changes. With 3 columns, going from 8 to 10 per page rebuilds
    // nothing.
    const int16_t antes = QtdeColunasGrafico();
    // Keeps the page size within 2..64, so 100 becomes 64 and 1 becomes 2.
    mColumnsOnPage = std::clamp<int16_t>(n, 2, 64);
    if (mView && QtdeColunasGrafico() != antes)
        MontaGradeGrafico();
}

void CUBOAPRESENTACAO::MontaGradeGrafico()
{
    if (!mView)
        return;
    Cubo& c = *mView;
    // r and k are the expanded depths of the row and column axes, or -1 when the axis holds no
    // dimension. They give the grid's first two sizes, r + 2 and k + 1, so an empty row axis gives
    // 1 and an empty column axis gives 0.
    const int r = c.Linhas().QtdeDimensoes() > 0 ? c.Linhas().ProfundidadeExpandida() : -1;
    const int k = c.Colunas().QtdeDimensoes() > 0 ? c.Colunas().ProfundidadeExpandida() : -1;
    const auto linhas = PosicoesGrafico(c.PosicoesLinha());
    const auto visoes = VisoesVisiveis(c);
    const int p = int(linhas.size()), f = int(visoes.size());
    // Makes one data row per row position and visible fact: 3 row positions and 2 facts make 6
    // rows. The column count is the page size, floored at 0.
    GraficoAtual->DefineGrade(r + 2, k + 1, p * f, std::max<int>(0, QtdeColunasGrafico()));
    for (int i = 0; i < p; ++i) {
        // The member text is worked out once per row position and then reused for each of its
        // facts.
        const QString membro = r != -1 ? TextoCaminho(c, c.Linhas(), *linhas[size_t(i)]) : QString();
        for (int v = 0; v < f; ++v) {
            // Rows count from 1. Row position i with fact v lands on i*f + 1 + v, so i = 1, v = 0,
            // f = 2 gives row 3. PreencheGrafico writes values with the same formula.
            const int linha = i * f + 1 + v;
            // Label column 2 gets the row member only when the row axis has dimensions. Column 1
            // always names the fact.
            if (r != -1)
                GraficoAtual->DefineRotuloLinha(linha, 2, membro);
            GraficoAtual->DefineRotuloLinha(linha, 1, visoes[size_t(v)]->Texto());
        }
    }
}

void CUBOAPRESENTACAO::PreencheGrafico(int32_t a)
{
    if (!mView)
        return;
    Cubo& c = *mView;
    const auto linhas = PosicoesGrafico(c.PosicoesLinha());
    const auto colunas = PosicoesGrafico(c.PosicoesColuna());
    const auto visoes = VisoesVisiveis(c);
    const int f = int(visoes.size());
    // q is capped by both the current page size and the data columns the grid was given, so no
    // column beyond the grid is written.
    const int q = std::min<int>(QtdeColunasGrafico(), GraficoAtual->ColunasDados());
    for (int k = 1; k <= q; ++k) {
        // Chart column k (counting from 1) shows column position a + k - 1, so a = 8 and k = 1
        // gives position 8. A negative start, or running past the last position, ends the page
        // early and leaves the remaining columns as they were.
        const size_t i = size_t(a) + size_t(k) - 1;
        if (a < 0 || i >= colunas.size())
            break;
        const PosicaoEixo& col = *colunas[i];
        const int membros = int(col.Caminho.size());
        // A column with an empty path is the whole cube and is labelled Total on label row 1.
        if (membros == 0)
            GraficoAtual->DefineRotuloColuna(k, 1, u"Total"_s);
        // Column labels are written from the deepest level up. Path entry j goes to label row
        // membros - j, so with two levels the outer member sits on row 2 and the inner member on
        // row 1.
        for (int j = 0; j < membros; ++j)
            GraficoAtual->DefineRotuloColuna(k, membros - j, c.TextoMembro(c.Colunas().Dimensao(j), col.Caminho[size_t(j)]));
        for (size_t j = 0; j < linhas.size(); ++j)
            for (int v = 0; v < f; ++v) {
                const auto valor = c.Valor(visoes[size_t(v)]->Nome, linhas[j]->Caminho, col.Caminho);
                // When the cube gives no value, the cell is marked empty through DefineVazio
                // rather than written with a number.
                if (valor)
                    GraficoAtual->DefineValor(int(j) * f + 1 + v, k, *valor);
                else
                    GraficoAtual->DefineVazio(int(j) * f + 1 + v, k);
            }
    }
}

void CUBOAPRESENTACAO::MostraCuboNoGrafico()
{
    // Re-reads the grid's cube on every call, so the chart always reflects the cube as it is
    // currently shown. Page 0 is then rebuilt and filled.
    mView = &ContourCubeX1->cubo();
    MontaGradeGrafico();
    PreencheGrafico(0);
    GraficoAtual->Redesenha();
}

void CUBOAPRESENTACAO::ChartToolBar_ButtonClick(QAction* Button)
{
    // Re-emits triggered with the action's checked state, which runs the handler that
    // ligaBotoesGrafico connected to it.
    emit Button->triggered(Button->isChecked());
}

void CUBOAPRESENTACAO::ligaBotoesGrafico()
{
    // "tbStyle" only brings the chart forward; its menu picks the type.
    const QList<QPair<QString, std::function<void(bool)>>> comandos = {
        {u"tbLegend"_s, [this](bool pressionado) { GraficoAtual->DefineLegenda(pressionado); }},
        {u"tbMarks"_s, [this](bool pressionado) { GraficoAtual->DefineMarcas(pressionado); }},
        {u"tbAxis"_s, [this](bool pressionado) { alternaEixos(pressionado); }},
        {u"tb3D"_s, [this](bool pressionado) { Define3D(pressionado ? -1 : 0); }},
        {u"tbStyle"_s, [](bool) {}},
    };
    // Every chart button first shows and raises the chart, refills it from the cube and focuses
    // it. Only then does it apply its own effect, so legend, marks, axes and 3D act on fresh data.
    // tbStyle adds nothing to these steps.
    for (const auto& [chave, executa] : comandos)
        Conecta(Botao(chave), &QAction::triggered, this, [this, executa](bool pressionado) {
            LimiteDeErro(
                [&] {
                    GraficoAtual->show();
                    Chart1->raise();
                    GraficoAtual->setFocus();
                    MostraCuboNoGrafico();
                    executa(pressionado);
                },
                {.tela = u"CUBOAPRESENTACAO"_s});
        });
}

void CUBOAPRESENTACAO::alternaEixos(bool pressionado)
{
    // Each entry binds a chart axis id to the two members that hold that axis's saved divisions
    // between presses.
    struct {
        int id;
        int16_t& principal;
        int16_t& secundaria;
    } eixos[] = {{0, md1, mid1}, {1, md2, mid2}, {3, md3, mid3}};
    for (auto& e : eixos) {
        EscalaEixo& escala = GraficoAtual->Eixo(e.id);
        // Pressed shows the axes, released hides them.
        escala.Oculta = !pressionado;
        if (pressionado) {
            // The current divisions are saved before they are overwritten with 1. Release restores
            // them and sets Ajuste back to 1, so a press followed by a release returns each axis
            // to its earlier divisions.
            e.principal = int16_t(escala.DivisaoPrincipal);
            e.secundaria = int16_t(escala.DivisaoSecundaria);
        }
        escala.DivisaoPrincipal = pressionado ? 1 : e.principal;
        escala.DivisaoSecundaria = pressionado ? 1 : e.secundaria;
        escala.Ajuste = pressionado ? 0 : 1;
    }
    // Pushes the three edited scales to the chart in one call.
    GraficoAtual->AplicaEixos();
}

void CUBOAPRESENTACAO::ChartToolBar_ButtonMenuClick(QAction* item)
{
    const QList<QAction*> itens = MenuEstilo->actions();
    // Gives the item's 1-based position in the menu. An item not in MenuEstilo gets 0 from
    // indexOf's -1 and is ignored.
    const int posicao = int(itens.indexOf(item)) + 1;
    if (posicao < 1)
        return;
    static const QList<QPair<QString, int>> tipos = {{u"2dLine"_s, tipos_grafico::Linha2D},
                                                     {u"2dBar"_s, tipos_grafico::Barra2D},
                                                     {u"2bArea"_s, tipos_grafico::Area2D},
                                                     {u"3dLine"_s, tipos_grafico::Linha3D},
                                                     {u"3dBar"_s, tipos_grafico::Barra3D}};
    // The type is chosen by the item's object name, so a name missing from this table changes no
    // type but still moves the enabled state below.
    for (const auto& [chave, tipo] : tipos)
        if (chave == item->objectName())
            GraficoAtual->DefineTipoGrafico(tipo);
    // Re-enables the item chosen before (EstiloGraficoAtual holds its 1-based position, 0 for
    // none) and disables the new one, so the current type cannot be picked again. Choosing item 3
    // after item 1 enables item 1 and stores 3.
    if (EstiloGraficoAtual != 0 && EstiloGraficoAtual <= itens.size())
        itens[EstiloGraficoAtual - 1]->setEnabled(true);
    item->setEnabled(false);
    EstiloGraficoAtual = uint8_t(posicao);
}

void CUBOAPRESENTACAO::Chart_KeyDown(int KeyCode, int)
{
    // Esc hides the chart and forgets its cube.
    if (KeyCode == 27)
        LimpaGrafico();
}

} // namespace kadrel
