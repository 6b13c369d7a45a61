// A caller's definitions handed to the dynamic-report viewer: 2,500 to 10,000
// facts (each with a calculated fact beside it), and 12,000 (past the cube's
// limit of facts: those past it left out, told in one box), over 1,000
// client-side rows, opened and drawn on the offscreen platform. The tests
// guard the growth by counting the work (cubo::TrabalhoFeito); these are the
// times and the counts. Arguments: the counts of facts (default 2500 5000 10000 12000).
#include "app/demo_dados.h"
#include "core/estado.h"
#include "dynamic_reports/cuboapresentacao.h"
#include "platform/cubo/cubo.h"
#include "definicoes.h"
#include "sessao.h"
#include "shell/telas_qt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace kadrel;
using namespace Qt::StringLiterals;

namespace {

ado::Recordset linhas(int n)
{
    QList<QVariantList> dados;
    for (int i = 0; i < n; ++i)
        dados.append({u"Filial %1"_s.arg(i % 10), u"Produto %1"_s.arg(i % 7), double(i % 100)});
    return ado::Recordset::DeLinhas(
        {{u"FILIAL"_s, ado::adVarChar}, {u"PROD"_s, ado::adVarChar}, {u"VALOR"_s, ado::adDouble}}, dados);
}

ListaCampos definicoes(int fatos)
{
    const auto campo = bench::Definicao;
    ListaCampos campos{campo(1, u"FILIAL"_s, u"Filial"_s), campo(1, u"PROD"_s, u"Produto"_s)};
    campos[1].OpcaoDimensao = 1;
    for (int i = 0; i < fatos / 2; ++i) {
        CampoCubo f = campo(4, u"VALOR"_s, u"F%1"_s.arg(i));
        f.TpAgregacao = 4;
        f.Cor = u"255"_s;
        campos.push_back(f);
        CampoCubo d = campo(5, u"C%1"_s.arg(i), u"Dobro %1"_s.arg(i));
        d.Formula = u"F%1*2"_s.arg(i);
        campos.push_back(d);
    }
    campos.emplace_back();
    return campos;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InstalaTelasQt();
    QTemporaryDir pasta;
    bench::AbreSessaoDemo(pasta);
    bench::CaixasSim caixas;
    InstalaDialogos(&caixas);

    QList<int> contagens;
    for (int i = 1; i < argc; ++i)
        contagens << atoi(argv[i]);
    if (contagens.isEmpty())
        contagens = {2500, 5000, 10000, 12000};
    for (int n : contagens) {
        ado::Recordset rs = linhas(1000);
        estadoDinamico().CamposCubo = definicoes(n);
        caixas.ultima.clear();
        const cubo::Trabalho antes = cubo::TrabalhoFeito();
        QElapsedTimer t;
        t.start();
        {
            CUBOAPRESENTACAO janela;
            janela.resize(1280, 800);
            janela.CarregaApresentacao(u"BENCH"_s, &rs, u"Vendas"_s, u"Cabeçalho"_s, {}, {});
            janela.show();
            QApplication::processEvents();
            const double ms = t.nsecsElapsed() / 1e6;
            const cubo::Trabalho& d = cubo::TrabalhoFeito();
            std::printf(
                "%6d facts: opened and drawn in %8.1f ms, %d facts in the cube; work: names %lld, formulas %lld, "
                "cells %lld, grid %lld%s%s\n",
                n, ms, janela.ContourCubeX1->cubo().QtdeFatos(), d.Nomes - antes.Nomes, d.Formulas - antes.Formulas,
                d.Celulas - antes.Celulas, d.Vista - antes.Vista,
                caixas.ultima.isEmpty() ? "" : "; box: ", qPrintable(caixas.ultima.section(u"\r\n"_s, 1, 1)));
        }
    }
    InstalaDialogos(nullptr);
    return 0;
}
