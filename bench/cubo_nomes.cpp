// Names that grow when keyed (ChaveDeNome: compatibility form, case folding) against plain names of the
// same length: U+FDFA, one character that is 18 in compatibility form, 990 times (past what a name may
// grow to: refused) and 222 times (the most a name may hold) and a number, beside "a" as many times and
// a number. A cube's file of 10,000 calculated facts so named, opened; a caller's 1,000 dimensions so
// named, opened in the viewer and drawn (offscreen). The tests guard the key's growth by counting its
// work; these are the times. Arguments: the facts and the dimensions (default 10000 1000).
#include "core/estado.h"
#include "dynamic_reports/cuboapresentacao.h"
#include "platform/campo_limpo.h"
#include "platform/cubo/cubo.h"
#include "platform/cubo/cubo_interno.h"
#include "platform/erro.h"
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

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

ado::Recordset linhas(int n)
{
    QList<QVariantList> dados;
    for (int i = 0; i < n; ++i)
        dados.append({u"Filial %1"_s.arg(i % 10), double(i % 100)});
    return ado::Recordset::DeLinhas({{u"FILIAL"_s, ado::adVarChar}, {u"VALOR"_s, ado::adDouble}}, dados);
}

// The file with `de` written `para` (of as many units) wherever it stands, its check sum made again.
QByteArray renomeado(QByteArray bytes, const QString& de, const QString& para)
{
    const auto utf16 = [](const QString& t) {
        QByteArray b;
        for (QChar c : t) {
            b += char(c.unicode() >> 8);
            b += char(c.unicode() & 0xFF);
        }
        return b;
    };
    bytes.replace(utf16(de), utf16(para));
    const quint32 crc = cubo::Crc32(bytes.mid(25));
    for (int i = 0; i < 4; ++i)
        bytes[21 + i] = char(crc >> (24 - 8 * i));
    return bytes;
}

// A cube's file of `n` calculated facts named `letra` `vezes` times and a number, opened (or refused).
void arquivo(const QString& rotulo, QChar letra, int vezes, int n)
{
    // Built of plain names, then renamed in the bytes: the cube built by hand keys what it is given.
    const QString raiz = QString(letra).repeated(vezes), simples = QString(u'g').repeated(vezes);
    ado::Recordset rs = linhas(1000);
    cubo::Cubo c;
    c.AdicionaDimensao(u"Filial"_s, u"FILIAL"_s, 0, cubo::NasLinhas);
    c.AdicionaCampoFonte(u"VALOR"_s);
    c.AdicionaFato(u"Valor"_s, u"VALOR"_s, 1);
    c.Vincula(rs);
    for (int i = 1; i < n; ++i)
        c.AdicionaFatoCalculado(simples + QString::number(i), u"Valor"_s);
    QByteArray bytes = c.BytesCubo();
    if (raiz != simples)
        bytes = renomeado(bytes, simples, raiz);
    const qint64 pontos = PontosDeNomes();
    QElapsedTimer t;
    t.start();
    cubo::Cubo d;
    QString resposta = u"opened"_s;
    try {
        d.DeBytesCubo(bytes);
    } catch (const Erro& e) {
        resposta = u"refused (%1)"_s.arg(e.descricao().left(90));
    }
    std::printf("%-7s %6d facts of %4d characters: file (%5.1f MB) %s in %9.1f ms; key's units %lld\n",
                qPrintable(rotulo), n, vezes + 4, bytes.size() / 1048576.0, qPrintable(resposta), ms(t),
                static_cast<long long>(PontosDeNomes() - pontos));
}

ListaCampos definicoes(QChar letra, int vezes, int dimensoes)
{
    const auto campo = bench::Definicao;
    const QString raiz = QString(letra).repeated(vezes);
    ListaCampos campos;
    for (int i = 0; i < dimensoes; ++i)
        campos.push_back(campo(1, u"FILIAL"_s, raiz + QString::number(i)));
    CampoCubo f = campo(4, u"VALOR"_s, u"Valor"_s);
    f.TpAgregacao = 4;
    campos.push_back(f);
    campos.emplace_back();
    return campos;
}

// A caller's `n` dimensions named `letra` `vezes` times and a number, opened in the viewer and drawn.
void chamador(const QString& rotulo, QChar letra, int vezes, int n, bench::CaixasSim& caixas)
{
    ado::Recordset rs = linhas(1000);
    estadoDinamico().CamposCubo = definicoes(letra, vezes, n);
    caixas.ultima.clear();
    const qint64 pontos = PontosDeNomes();
    QElapsedTimer t;
    t.start();
    CUBOAPRESENTACAO janela;
    janela.resize(1280, 800);
    janela.CarregaApresentacao(u"BENCH"_s, &rs, u"Vendas"_s, u"Cabeçalho"_s, {}, {});
    janela.show();
    QApplication::processEvents();
    std::printf("%-7s %6d dimensions of %4d characters: opened and drawn in %9.1f ms, %d in the cube; key's units "
                "%lld%s%s\n",
                qPrintable(rotulo), n, vezes + 3, ms(t), janela.ContourCubeX1->cubo().QtdeDimensoes(),
                static_cast<long long>(PontosDeNomes() - pontos),
                caixas.ultima.isEmpty() ? "" : "; box: ", qPrintable(caixas.ultima.left(120)));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int fatos = argc > 1 ? atoi(argv[1]) : 10000;
    const int dimensoes = argc > 2 ? atoi(argv[2]) : 1000;
    // 990: the names; 222: the most U+FDFA a name may hold (3,996 characters in its key).
    for (int vezes : {990, 222})
        for (int rodada = 0; rodada < 2; ++rodada) {
            arquivo(u"plain"_s, u'a', vezes, fatos);
            arquivo(u"U+FDFA"_s, QChar(0xFDFA), vezes, fatos);
        }

    InstalaTelasQt();
    QTemporaryDir pasta;
    bench::AbreSessaoDemo(pasta);
    bench::CaixasSim caixas;
    InstalaDialogos(&caixas);
    for (int vezes : {990, 222})
        for (int rodada = 0; rodada < 2; ++rodada) {
            chamador(u"plain"_s, u'a', vezes, dimensoes, caixas);
            chamador(u"U+FDFA"_s, QChar(0xFDFA), vezes, dimensoes, caixas);
        }
    InstalaDialogos(nullptr);
    return 0;
}
