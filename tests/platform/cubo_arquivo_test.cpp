#include "platform/campo_limpo.h"
#include "platform/cubo/cubo.h"
#include "platform/cubo/cubo_interno.h"
#include "support/numero_do_erro.h"
#include "support/pastas_temporarias.h"
#include "cubo_fixture.h"

#include <QDataStream>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace kadrel;
using namespace kadrel::cubo;
using kadrel::teste::MontaCuboVendas;
using kadrel::teste::NumeroDoErro;
using kadrel::teste::PastasTemporarias;
using kadrel::teste::TextoGrade;
using kadrel::teste::VendasCubo;
using namespace Qt::StringLiterals;

namespace {

// A cube with a layout of its own: swapped, a date level, a calculated fact
// with its view's format, colour and caption, a sort and a title.
void CuboArrumado(Cubo& c, ado::Recordset& rs)
{
    MontaCuboVendas(c, rs);
    c.AdicionaDimensao("Data", "DATA", 0, Disponivel);
    c.AdicionaNivelData("AnoData", "Data", Ano, Oculta);
    c.AdicionaFatoCalculado("Media", "Valor / Qtde");
    VisaoFato& v = c.VisaoDeFato("Media");
    v.Legenda = "Média";
    v.Formato = "##0.00";
    v.Cor = 0xFF0000;
    v.Negrito = true;
    c.VisaoDeFato("Qtde").Visivel = false;
    c.DefineTroca(true);
    c.DefineDecrescente(true);
    c.Ordena(EixoLinhas, 1, 0);
    c.TituloRelatorio().Texto = "Vendas";
}

// A file of the engine's format around `conteudo`, as the program writes one.
QByteArray Envelope(char tipo, const QByteArray& conteudo)
{
    QByteArray r("KADRELCUBO\r\n\x1a\n");
    QDataStream s(&r, QIODevice::WriteOnly | QIODevice::Append);
    s.setVersion(QDataStream::Qt_6_0);
    s << quint16(1) << quint8(tipo) << quint32(conteudo.size()) << Crc32(conteudo);
    return r + conteudo;
}

template <typename F>
QByteArray Escrito(F escreve)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    escreve(s);
    return b;
}

// The layout of a cube as its layout file holds it (the file's one item).
QByteArray LayoutDe(Cubo& c)
{
    QDataStream s(c.BytesLayout().mid(25));
    s.setVersion(QDataStream::Qt_6_0);
    quint32 n = 0;
    QString nome, sub;
    QByteArray layout;
    s >> n >> nome >> sub >> layout;
    return layout;
}

// The process's resident memory ("VmRSS") or its peak since the last reset ("VmHWM"), in kB.
qint64 MemoriaKb(const char* chave)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression linha(QString::fromLatin1(chave) + ":\\s*(\\d+) kB");
    return linha.match(QString::fromLatin1(f.readAll())).captured(1).toLongLong();
}

// The peak resident memory starts again from the current one.
bool ZeraPico()
{
    QFile f("/proc/self/clear_refs");
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace

TEST(CuboArquivo, CuboInteiroIdaEVolta)
{
    PastasTemporarias pastas;
    auto rs = VendasCubo();
    Cubo a;
    CuboArrumado(a, rs);
    const std::string grade = TextoGrade(a.Monta());
    const QString arquivo = pastas.unidadeC() + "/consulta.zlt";
    a.Salva(arquivo);
    Cubo b;
    b.Abre(arquivo);
    EXPECT_TRUE(b.Ativo());
    EXPECT_EQ(TextoGrade(b.Monta()), grade);
    EXPECT_EQ(b.TituloRelatorio().Texto, "Vendas");
    EXPECT_EQ(b.VisaoDeFato("Media").Cor, 0xFF0000u);
    EXPECT_EQ(b.FatoPorNome("Media")->Formula, "Valor / Qtde");
    EXPECT_EQ(b.QtdeRegistros(), 5);
}

TEST(CuboArquivo, LayoutSozinhoAplicadoPelosPrimeirosNomes)
{
    PastasTemporarias pastas;
    auto rs = VendasCubo();
    Cubo a;
    CuboArrumado(a, rs);
    const QString arquivo = pastas.unidadeC() + "/meta.dat";
    a.SalvaLayout(arquivo);
    // Another cube over the same rows, laid out plainly.
    auto rs2 = VendasCubo();
    Cubo b;
    MontaCuboVendas(b, rs2);
    b.AdicionaDimensao("Data", "DATA", 0, Disponivel);
    b.Vincula(rs2);
    const ObjetoLayout layout = Cubo::CarregaLayout(arquivo);
    ASSERT_FALSE(layout.Nomes().isEmpty());
    const QString nome = layout.Nomes().first();
    b.AplicaLayout(layout, nome, layout.NomesSob(nome).first());
    EXPECT_EQ(TextoGrade(b.Monta()), TextoGrade(a.Monta()));
    EXPECT_EQ(NumeroDoErro([&] { b.AplicaLayout(layout, "Outro", "Layout"); }), cubo::erros::ArquivoInvalido);
}

TEST(CuboArquivo, DadosSozinhosMantemOLayout)
{
    PastasTemporarias pastas;
    auto rs = VendasCubo();
    Cubo a;
    MontaCuboVendas(a, rs);
    const QString arquivo = pastas.unidadeC() + "/meta.dad";
    a.SalvaDados(arquivo);
    Cubo b;
    b.AdicionaDimensao("Produto", "PROD", 0, NasLinhas);
    b.AdicionaCampoFonte("VALOR");
    b.AdicionaFato("Valor", "VALOR", 1);
    EXPECT_FALSE(b.Ativo());
    b.CarregaDados(arquivo);
    EXPECT_TRUE(b.Ativo());
    EXPECT_EQ(TextoGrade(b.Monta()), "|Valor\nA|22\nB|20\nTotal|42\n");
}

TEST(CuboArquivo, ArquivoEstranhoOuCortadoERecusadoSemMexerNoCubo)
{
    auto rs = VendasCubo();
    Cubo a;
    CuboArrumado(a, rs);
    const QByteArray cubo = a.BytesCubo(), layout = a.BytesLayout(), dados = a.BytesDados();
    QByteArray outraVersao = cubo;
    outraVersao[15] = char(outraVersao[15] + 1);   // the version's low byte
    QByteArray danificado = cubo;
    danificado[danificado.size() - 3] = char(danificado[danificado.size() - 3] ^ 0x55);
    struct Caso { const char* nome; QByteArray bytes; int tipo; } casos[] = {
        {"zip", QByteArray("PK\x03\x04 outro arquivo qualquer", 24), 'C'},
        {"vazio", QByteArray(), 'C'},
        {"cortado", cubo.left(cubo.size() - 10), 'C'},
        {"so cabecalho", cubo.left(20), 'C'},
        {"danificado", danificado, 'C'},
        {"outra versao", outraVersao, 'C'},
        {"layout como cubo", layout, 'C'},
        {"dados como layout", dados, 'L'},
        {"layout como dados", layout, 'D'},
        {"dados cortados", dados.left(dados.size() / 2), 'D'},
    };
    auto rs2 = VendasCubo();
    Cubo b;
    MontaCuboVendas(b, rs2);
    const std::string antes = TextoGrade(b.Monta());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const int erro = NumeroDoErro([&] {
            if (caso.tipo == 'C')
                b.DeBytesCubo(caso.bytes);
            else if (caso.tipo == 'L')
                b.AplicaLayout(Cubo::LayoutDeBytes(caso.bytes), "Cubo", "Layout");
            else
                b.DeBytesDados(caso.bytes);
        });
        EXPECT_EQ(erro, cubo::erros::ArquivoInvalido);
        EXPECT_EQ(TextoGrade(b.Monta()), antes);
    }
    EXPECT_EQ(NumeroDoErro([&] { b.Abre("/nao/existe.zlt"); }), kadrel::erros::AcessoArquivo);
}

TEST(CuboArquivo, LayoutAplicadoEntreSalvarOCuboERecarregarSeusDados)
{
    // The order a stored layout is applied in: the whole cube saved, updating
    // off, the layout applied, missing definitions added, the data loaded back.
    PastasTemporarias pastas;
    auto rs = VendasCubo();
    Cubo modelo;
    CuboArrumado(modelo, rs);
    const QString layout = pastas.unidadeC() + "/meta.dat", dados = pastas.unidadeC() + "/meta.dad";
    modelo.SalvaLayout(layout);

    auto rs2 = VendasCubo();
    Cubo c;
    MontaCuboVendas(c, rs2);
    c.AdicionaDimensao("Data", "DATA", 0, Disponivel);
    c.Vincula(rs2);
    int avisos = 0;
    c.AoAlterar([&] { ++avisos; });
    c.Salva(dados);
    c.DefineAtualizacao(false);
    const ObjetoLayout o = Cubo::CarregaLayout(layout);
    c.AplicaLayout(o, o.Nomes().first(), o.NomesSob(o.Nomes().first()).first());
    c.AdicionaFatoCalculado("Triplo", "Valor * 3");
    c.CarregaDados(dados);
    EXPECT_EQ(avisos, 0);
    c.DefineAtualizacao(true);
    EXPECT_EQ(avisos, 1);
    EXPECT_TRUE(c.Troca());
    EXPECT_EQ(c.Valor("Triplo", {}, {}), 126);
    EXPECT_EQ(c.QtdeRegistros(), 5);
}

// Counts a small file declares beyond its own size are refused before anything
// is allocated for them: no memory taken, the cube as it was.
TEST(CuboArquivo, QuantidadesDeclaradasAlemDoTamanhoDoArquivoRecusadas)
{
    const auto numerica = [](qint64 linhas) {
        return Envelope('D', Escrito([&](QDataStream& s) {
                            s << linhas << quint32(1) << QStringLiteral("VALOR") << false << true << quint64(linhas);
                        }));
    };
    const auto categorica = [](quint32 membros, qint64 linhas) {
        return Envelope('D', Escrito([&](QDataStream& s) {
                            s << linhas << quint32(1) << QStringLiteral("PROD") << true << false << membros;
                        }));
    };
    // A layout whose row axis declares 2^31 - 1 dimension names.
    const QByteArray eixo = Envelope('L', Escrito([](QDataStream& s) {
                                         const QByteArray layout = Escrito([](QDataStream& l) {
                                             l << quint32(0) << quint32(0) << quint32(0) << quint32(0)
                                               << quint32(0x7FFFFFFF);
                                         });
                                         s << quint32(1) << QStringLiteral("Cubo") << QStringLiteral("Layout")
                                           << layout;
                                     }));
    struct Caso {
        const char* nome;
        QByteArray bytes;
        char tipo;
    } casos[] = {
        {"2^27 linhas", numerica(qint64(1) << 27), 'D'},
        {"2^40 linhas", numerica(qint64(1) << 40), 'D'},
        {"linhas sem colunas", Envelope('D', Escrito([](QDataStream& s) { s << (qint64(1) << 40) << quint32(0); })),
         'D'},
        {"2^31 membros", categorica(0x80000000u, 2), 'D'},
        {"2^31 dimensoes no eixo", eixo, 'L'},
    };
    auto rs = VendasCubo();
    Cubo b;
    MontaCuboVendas(b, rs);
    const std::string antes = TextoGrade(b.Monta());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_LT(caso.bytes.size(), 200);
        if (!ZeraPico())
            GTEST_SKIP() << "sem /proc/self/clear_refs";
        const qint64 inicio = MemoriaKb("VmRSS");
        const int erro = NumeroDoErro([&] {
            if (caso.tipo == 'L')
                b.AplicaLayout(Cubo::LayoutDeBytes(caso.bytes), "Cubo", "Layout");
            else
                b.DeBytesDados(caso.bytes);
        });
        EXPECT_LT(MemoriaKb("VmHWM") - inicio, 8 * 1024);
        EXPECT_EQ(erro, cubo::erros::ArquivoInvalido);
        EXPECT_EQ(TextoGrade(b.Monta()), antes);
    }
}

// A cube's file whose layout names a column its data lacks (the row
// dimension's, a fact's source field's): refused naming the column, the cube as
// it was. The file is put together from a layout made without data and the
// data of the sales.
TEST(CuboArquivo, ColunaAusenteDosDadosRecusadaAoAbrir)
{
    auto rs = VendasCubo();
    Cubo vendas;
    MontaCuboVendas(vendas, rs);
    const QByteArray dados = vendas.BytesDados().mid(25);
    const auto define = [](Cubo& c, const QString& filial, const QString& valor) {
        c.AdicionaDimensao("Filial", filial, 0, NasLinhas);
        c.AdicionaDimensao("Produto", "PROD", 0, NasColunas);
        c.AdicionaCampoFonte("VALOR", valor);
        c.AdicionaCampoFonte("QTDE");
        c.AdicionaFato("Valor", "VALOR", 1);
        c.AdicionaFato("Qtde", "QTDE", 1);
        c.AdicionaFatoCalculado("Dobro", "Valor * 2");
    };
    struct Caso {
        const char* nome;
        QString filial, valor;
        bool aceito;
    } casos[] = {
        {"dimensao das linhas", "NAO_EXISTE", "VALOR", false},
        {"campo fonte do fato", "FILIAL", "NAO_EXISTE", false},
        {"nomes em outra caixa", "filial", "valor", true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Cubo molde;
        define(molde, caso.filial, caso.valor);
        const QByteArray arquivo = Envelope('C', Escrito([&](QDataStream& s) { s << LayoutDe(molde); }) + dados);
        auto rs2 = VendasCubo();
        Cubo c;
        MontaCuboVendas(c, rs2);
        c.AdicionaFatoCalculado("Triplo", "Valor * 3");
        const std::string antes = TextoGrade(c.Monta());
        try {
            c.DeBytesCubo(arquivo);
            EXPECT_TRUE(caso.aceito);
            EXPECT_EQ(c.Valor("Dobro", {}, {}), 84);
        } catch (const Erro& e) {
            EXPECT_FALSE(caso.aceito) << e.descricao().toStdString();
            EXPECT_EQ(e.numero(), cubo::erros::ArquivoInvalido);
            EXPECT_EQ(e.descricao(), "Arquivo inválido: campo NAO_EXISTE ausente dos dados.");
            EXPECT_EQ(TextoGrade(c.Monta()), antes);
            EXPECT_NE(c.FatoPorNome("Triplo"), nullptr);
        }
    }
    // A cube never bound holds no data to hold its names against.
    Cubo vazio;
    define(vazio, "NAO_EXISTE", "VALOR");
    Cubo c;
    EXPECT_NO_THROW(c.DeBytesCubo(vazio.BytesCubo()));
    EXPECT_EQ(c.QtdeFatos(), 3);
}

namespace {

// `de` renamed `para` (of the same length) wherever the file holds it as a
// text of its own (names, not the formulas that name them), and the
// content's CRC-32 made again: a file the engine would not write.
QByteArray Renomeado(QByteArray bytes, const QString& de, const QString& para)
{
    const auto texto = [](const QString& t) { return Escrito([&](QDataStream& s) { s << t; }); };
    EXPECT_TRUE(bytes.contains(texto(de)));
    bytes.replace(texto(de), texto(para));
    const quint32 crc = Crc32(bytes.mid(25));
    for (int i = 0; i < 4; ++i)
        bytes[21 + i] = char(crc >> (24 - 8 * i));
    return bytes;
}

} // namespace

// A cube's file or layout holding what the cube refuses when it is built by
// hand is refused whole (error 321, the fault named), the cube as it was.
TEST(CuboArquivo, NomesEFormulasQueOCuboRecusariaSaoRecusadosNoArquivo)
{
    const struct Caso {
        const char* nome;
        std::function<void(Cubo&)> acrescenta;
        QString de, para; // renamed in the bytes; none when empty
        QString motivo;
    } casos[] = {
        {"duas dimensões de um nome", [](Cubo& c) { c.AdicionaDimensao("Prodxxx", "FILIAL", 0, Disponivel); },
         "Prodxxx", "Produto", "dimensão \"Produto\" repetida."},
        {"dois fatos de um nome", [](Cubo& c) { c.AdicionaFato("Vxxxx", "QTDE", 1); }, "Vxxxx", "Valor",
         "fato \"Valor\" repetido."},
        {"fórmula que cita um fato inexistente",
         [](Cubo& c) { c.AdicionaFatoCalculado("Razao", "Valor / Nada"); },
         {},
         {},
         "a fórmula do fato \"Razao\" usa \"Nada\", que não é um fato do cubo."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto rs = VendasCubo();
        Cubo a;
        MontaCuboVendas(a, rs);
        caso.acrescenta(a);
        QByteArray cubo = a.BytesCubo(), layout = a.BytesLayout();
        if (!caso.de.isEmpty()) {
            cubo = Renomeado(cubo, caso.de, caso.para);
            layout = Renomeado(layout, caso.de, caso.para);
        }
        auto rs2 = VendasCubo();
        Cubo b;
        MontaCuboVendas(b, rs2);
        const std::string antes = TextoGrade(b.Monta());
        for (const auto& abre : std::initializer_list<std::function<void()>>{
                 [&] { b.DeBytesCubo(cubo); },
                 [&] { b.AplicaLayout(Cubo::LayoutDeBytes(layout), "Cubo", "Layout"); }}) {
            try {
                abre();
                ADD_FAILURE() << "aceito";
            } catch (const Erro& e) {
                EXPECT_EQ(e.numero(), cubo::erros::ArquivoInvalido);
                EXPECT_EQ(e.descricao(), "Arquivo inválido: " + caso.motivo);
            }
            EXPECT_EQ(TextoGrade(b.Monta()), antes);
            EXPECT_EQ(b.QtdeFatos(), 2);
            EXPECT_EQ(b.QtdeDimensoes(), 2);
        }
    }
}

// Names that differ only in letter case, in blanks at their ends or in
// invisible marks are one name: a file holding two such is refused, naming
// them and why, the cube kept; a fact shares its name with its own field only,
// and a formula finds a fact by that same key.
TEST(CuboArquivo, NomesDeUmaSoChaveRecusadosNoArquivo)
{
    const QString porque = u": "_s + ChavesDosNomes::Motivo();
    const struct Caso {
        const char* nome;
        std::function<void(Cubo&)> acrescenta;
        QString motivo;
    } casos[] = {
        {"fato em maiúsculas", [](Cubo& c) { c.AdicionaFato(u"VALOR"_s, u"QTDE"_s, 1); },
         u"o fato \"VALOR\" tem o nome do fato \"Valor\""_s + porque},
        {"fato com brancos", [](Cubo& c) { c.AdicionaFatoCalculado(u" Valor "_s, u"Qtde*2"_s); },
         u"o fato \" Valor \" tem o nome do fato \"Valor\""_s + porque},
        {"fato com marcas invisíveis", [](Cubo& c) { c.AdicionaFatoCalculado(u"Va\u200Blor\uFEFF"_s, u"Qtde*2"_s); },
         u"o fato \"Va<U+200B>lor<U+FEFF>\" tem o nome do fato \"Valor\""_s + porque},
        {"fato com marcas de direção e hífen suave",
         [](Cubo& c) { c.AdicionaFatoCalculado(u"\u200FVa\u00ADlor\u202C"_s, u"Qtde*2"_s); },
         u"o fato \"<U+200F>Va<U+00AD>lor<U+202C>\" tem o nome do fato \"Valor\""_s + porque},
        {"fato com ligadura, o nome de uma dimensão",
         [](Cubo& c) { c.AdicionaFatoCalculado(u"\uFB01lial"_s, u"Qtde*2"_s); },
         u"o fato \"<U+FB01>lial\" tem o nome da dimensão \"Filial\""_s + porque},
        // Names that differ in any code point show the codes where they differ, also when their
        // canonical forms agree.
        {"fato de reticências num caractere",
         [](Cubo& c) {
             c.AdicionaFatoCalculado(u"Total..."_s, u"Qtde*2"_s);
             c.AdicionaFatoCalculado(u"Total\u2026"_s, u"Qtde*3"_s);
         },
         u"o fato \"Total<U+2026>\" tem o nome do fato \"Total...\""_s + porque},
        {"fato de número romano",
         [](Cubo& c) {
             c.AdicionaFatoCalculado(u"II"_s, u"Qtde*2"_s);
             c.AdicionaFatoCalculado(u"\u2161"_s, u"Qtde*3"_s);
         },
         u"o fato \"<U+2161>\" tem o nome do fato \"II\""_s + porque},
        {"fato com o nome do campo de outro",
         [](Cubo& c) {
             c.AdicionaCampoFonte(u"CUSTO"_s, u"VALOR"_s);
             c.AdicionaFatoCalculado(u"custo"_s, u"Qtde*2"_s);
         },
         u"o fato \"custo\" tem o nome do campo \"CUSTO\""_s + porque},
        {"dimensão com o nome de outra", [](Cubo& c) { c.AdicionaDimensao(u"PRODUTO "_s, u"PROD"_s, 0, Disponivel); },
         u"a dimensão \"PRODUTO \" tem o nome da dimensão \"Produto\""_s + porque},
        {"dimensão com o nome de um fato", [](Cubo& c) { c.AdicionaDimensao(u"qtde"_s, u"PROD"_s, 0, Disponivel); },
         u"o fato \"Qtde\" tem o nome da dimensão \"qtde\""_s + porque},
        {"campo de outra coluna com o nome de um campo", [](Cubo& c) { c.AdicionaCampoFonte(u"valor"_s, u"QTDE"_s); },
         u"o campo \"valor\" tem o nome do campo \"VALOR\""_s + porque},
        {"nome só de marcas", [](Cubo& c) { c.AdicionaFatoCalculado(u"\u200B\u00AD"_s, u"Qtde*2"_s); },
         u"o fato \"<U+200B><U+00AD>\" não tem nome além de brancos e marcas invisíveis."_s},
        {"fato com ẞ, o nome de um com ß",
         [](Cubo& c) {
             c.AdicionaFatoCalculado(u"maßa"_s, u"Qtde*2"_s);
             c.AdicionaFatoCalculado(u"MA\u1E9EA"_s, u"Qtde*3"_s);
         },
         u"o fato \"MA\u1E9EA\" tem o nome do fato \"maßa\""_s + porque},
        {"fato com marca de letra árabe", [](Cubo& c) { c.AdicionaFatoCalculado(u"Val\u061Cor"_s, u"Qtde*2"_s); },
         u"o fato \"Val<U+061C>or\" tem o nome do fato \"Valor\""_s + porque},
        {"fato com hífen suave", [](Cubo& c) { c.AdicionaFatoCalculado(u"Val\u00ADor"_s, u"Qtde*2"_s); },
         u"o fato \"Val<U+00AD>or\" tem o nome do fato \"Valor\""_s + porque},
        {"fato com acentos decompostos",
         [](Cubo& c) {
             c.AdicionaFatoCalculado(u"A\u00E7\u00E3o"_s, u"Qtde*2"_s);
             c.AdicionaFatoCalculado(u"Ac\u0327a\u0303o"_s, u"Qtde*3"_s);
         },
         u"o fato \"Ac<U+0327>a<U+0303>o\" tem o nome do fato \"A\u00E7\u00E3o\""_s + porque},
        {"fato em letras largas",
         [](Cubo& c) { c.AdicionaFatoCalculado(u"\uFF36\uFF21\uFF2C\uFF2F\uFF32"_s, u"Qtde*2"_s); },
         u"o fato \"<U+FF36><U+FF21><U+FF2C><U+FF2F><U+FF32>\" tem o nome do fato \"Valor\""_s + porque},
        {"fato com seletor de variação e marcas matemáticas invisíveis",
         [](Cubo& c) { c.AdicionaFatoCalculado(u"V\u034Fa\u2061l\u2062o\u2063r\u2064\uFE0F\u180E"_s, u"Qtde*2"_s); },
         u"o fato \"V<U+034F>a<U+2061>l<U+2062>o<U+2063>r<U+2064><U+FE0F><U+180E>\" tem o nome do fato \"Valor\""_s
             + porque},
        {"fato com etiquetas",
         [](Cubo& c) {
             c.AdicionaFatoCalculado(u"Valor"_s + QString::fromUcs4(U"\U000E0062\U000E007F", 2), u"Qtde*2"_s);
         },
         u"o fato \"Valor<U+E0062><U+E007F>\" tem o nome do fato \"Valor\""_s + porque},
        {"fato com branco braille", [](Cubo& c) { c.AdicionaFatoCalculado(u"Valor\u2800"_s, u"Qtde*2"_s); },
         u"o fato \"Valor<U+2800>\" tem o nome do fato \"Valor\""_s + porque},
        {"fato com dois brancos",
         [](Cubo& c) {
             c.AdicionaFatoCalculado(u"Valor Bruto"_s, u"Qtde*2"_s);
             c.AdicionaFatoCalculado(u"Valor  Bruto"_s, u"Qtde*3"_s);
         },
         u"o fato \"Valor  Bruto\" tem o nome do fato \"Valor Bruto\""_s + porque},
        {"dimensão com o nome do nível de uma data",
         [](Cubo& c) {
             c.AdicionaDimensao(u"Dia"_s, u"DATA"_s, 0, Disponivel);
             c.AdicionaNivelData(u"AnoDia"_s, u"Dia"_s, Ano, Disponivel);
             c.AdicionaDimensao(u"Ano\u00ADDia"_s, u"FILIAL"_s, 0, Disponivel);
         },
         u"a dimensão \"Ano<U+00AD>Dia\" tem o nome da dimensão \"AnoDia\""_s + porque},
        // Names that read alike show their codes where they differ: a syllable composed and in its letters.
        {"sílaba composta e em letras",
         [](Cubo& c) {
             c.AdicionaDimensao(u"\uAC00"_s, u"FILIAL"_s, 0, Disponivel);
             c.AdicionaDimensao(u"\u1100\u1161"_s, u"PROD"_s, 0, Disponivel);
         },
         u"a dimensão \"<U+1100><U+1161>\" tem o nome da dimensão \"<U+AC00>\""_s + porque},
        {"sinal de kelvin",
         [](Cubo& c) {
             c.AdicionaFatoCalculado(u"\u212Aey"_s, u"Qtde*2"_s);
             c.AdicionaFatoCalculado(u"Key"_s, u"Qtde*3"_s);
         },
         u"o fato \"Key\" tem o nome do fato \"<U+212A>ey\""_s + porque},
    };
    auto rs = VendasCubo();
    Cubo b;
    MontaCuboVendas(b, rs);
    const std::string antes = TextoGrade(b.Monta());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto rs1 = VendasCubo();
        Cubo a;
        MontaCuboVendas(a, rs1);
        caso.acrescenta(a);
        EXPECT_EQ(a.FalhaDosNomes(), caso.motivo);
        const QByteArray cubo = a.BytesCubo(), layout = a.BytesLayout();
        for (const auto& abre : std::initializer_list<std::function<void()>>{
                 [&] { b.DeBytesCubo(cubo); },
                 [&] { b.AplicaLayout(Cubo::LayoutDeBytes(layout), u"Cubo"_s, u"Layout"_s); }}) {
            try {
                abre();
                ADD_FAILURE() << "aceito";
            } catch (const Erro& e) {
                EXPECT_EQ(e.numero(), cubo::erros::ArquivoInvalido);
                EXPECT_EQ(e.descricao(), u"Arquivo inválido: "_s + caso.motivo);
            }
            EXPECT_EQ(TextoGrade(b.Monta()), antes);
            EXPECT_EQ(b.QtdeFatos(), 2);
            EXPECT_EQ(b.QtdeDimensoes(), 2);
        }
    }

    // A fact of the name of its own field, and a formula naming a fact by its key, are taken.
    auto rs2 = VendasCubo();
    Cubo a;
    MontaCuboVendas(a, rs2);
    a.AdicionaCampoFonte(u"Custo"_s, u"VALOR"_s);
    a.AdicionaFato(u"CUSTO "_s, u"Custo"_s, 1);
    a.AdicionaFatoCalculado(u"Dobro"_s, u"{\u200Eva\u00ADlor }*2"_s);
    a.AdicionaFato(u"MA\u1E9EA"_s, u"VALOR"_s, 1);
    a.AdicionaFatoCalculado(u"Triplo"_s, u"{maßa}*3"_s);
    a.AdicionaFatoCalculado(u"Quádruplo"_s, u"{\uFF2D\uFF21\uFF33\uFF33\uFF21}*2+{Val\u061Cor}*2"_s);
    EXPECT_EQ(a.FalhaDosNomes(), QString());
    b.DeBytesCubo(a.BytesCubo());
    EXPECT_EQ(b.QtdeFatos(), 7);
    EXPECT_EQ(b.Valor(u"Dobro"_s, {}, {}), 2 * *b.Valor(u"Valor"_s, {}, {}));
    EXPECT_EQ(b.Valor(u"Triplo"_s, {}, {}), 3 * *b.Valor(u"Valor"_s, {}, {}));
    EXPECT_EQ(b.Valor(u"Quádruplo"_s, {}, {}), 4 * *b.Valor(u"Valor"_s, {}, {}));
    EXPECT_EQ(b.Valor(u"CUSTO "_s, {}, {}), b.Valor(u"Valor"_s, {}, {}));
}

namespace {

// "a" and `n` combining marks, two kinds in turn (NFKC reorders them).
QString LetraComMarcas(qsizetype n)
{
    QString r = u"a"_s;
    for (qsizetype i = 0; i < n; ++i)
        r += QChar(i % 2 ? 0x316 : 0x301);
    return r;
}

} // namespace

// A name with more combining marks in a row than Unicode's stream-safe 30 (a dimension's, a fact's, a
// name inside a formula of a file's 200 KB) is refused by name before any key is made: the refusal
// reads the name's first marks, counted, never the whole name; 30 marks are taken.
TEST(CuboArquivo, NomeComMarcasDemaisRecusadoAntesDaChave)
{
    const QString porNome = u"nome com mais de 30 marcas combinadas seguidas, acentos sobre uma só letra (o limite do "
                            u"cubo): \""_s
        + teste::LetraComMarcasMostrada(30) + u"…\"."_s;
    // Names and a formula of the lengths of those put in their place in the file's bytes.
    const QString fato = u"F"_s.repeated(32001);
    const QString formula = u"Valor*2"_s + QString(99988, u' ');
    const struct Caso {
        const char* nome;
        std::function<void(Cubo&)> acrescenta;
        QString de, para;
        QString motivo; // empty: taken
    } casos[] = {
        {"nome de fato", [&](Cubo& c) { c.AdicionaFato(fato, "VALOR", 1); }, fato, LetraComMarcas(32000),
         u"Arquivo inválido: "_s + porNome},
        {"nome de dimensão", [&](Cubo& c) { c.AdicionaDimensao(fato, "FILIAL", 0, Disponivel); }, fato,
         LetraComMarcas(32000), u"Arquivo inválido: "_s + porNome},
        {"nome numa fórmula", [&](Cubo& c) { c.AdicionaFatoCalculado("F", formula); }, formula,
         u"{"_s + LetraComMarcas(99990) + u"}*2"_s,
         u"Fórmula do fato \"F\": Erro de sintaxe na fórmula (posição 1): "_s + porNome},
        // U+FDFA is 18 characters in the key: 990 of them pass the 4,000 a name may grow to.
        {"nome que cresce na chave", [&](Cubo& c) { c.AdicionaFato(u"G"_s.repeated(991), "VALOR", 1); },
         u"G"_s.repeated(991), u"\uFDFA"_s.repeated(990) + u"1"_s,
         u"Arquivo inválido: nome com mais de 4.000 caracteres com as ligaduras e as formas de compatibilidade "
         u"desfeitas (o limite do cubo): \""_s
             + u"\uFDFA"_s.repeated(40) + u"…\"."_s},
        {"30 marcas",
         [](Cubo& c) { c.AdicionaFato(u"F"_s.repeated(31), "VALOR", 1); },
         u"F"_s.repeated(31),
         LetraComMarcas(30),
         {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto rs = VendasCubo();
        Cubo a;
        MontaCuboVendas(a, rs);
        caso.acrescenta(a);
        const QByteArray cubo = Renomeado(a.BytesCubo(), caso.de, caso.para);
        auto rs2 = VendasCubo();
        Cubo b;
        MontaCuboVendas(b, rs2);
        const std::string antes = TextoGrade(b.Monta());
        const qint64 pontos = PontosDeNomes();
        try {
            b.DeBytesCubo(cubo);
            EXPECT_TRUE(caso.motivo.isEmpty()) << "aceito";
        } catch (const Erro& e) {
            EXPECT_EQ(e.descricao(), caso.motivo);
            EXPECT_EQ(TextoGrade(b.Monta()), antes);
        }
        // The other names of the file are a few dozen code points.
        EXPECT_LT(PontosDeNomes() - pontos, 1000);
    }
}

// A data column's name is bounded as every name a file brings, before it is upper-cased (the sharp s
// grows to "SS") or keyed: past the limit the file is refused at once, having read no more of the name
// than the limit, whatever its length; a name within the limit is taken.
TEST(CuboArquivo, NomeDeColunaDosDadosLimitadoAntesDeMaiusculas)
{
    const auto arquivo = [](char tipo, const QString& coluna) {
        QByteArray dados = Escrito([&](QDataStream& s) { s << qint64(0) << quint32(1) << coluna << true << true; });
        dados += Escrito([](QDataStream& s) { s << quint32(0) << quint64(0) << quint64(0) << quint64(0); });
        Cubo vazio;
        const QByteArray layout = tipo == 'C' ? Escrito([&](QDataStream& s) { s << LayoutDe(vazio); }) : QByteArray();
        return Envelope(tipo, layout + dados);
    };
    const QString aceito = u"ß"_s.repeated(limites::Nome);
    for (char tipo : {'D', 'C'}) {
        SCOPED_TRACE(tipo);
        Cubo c;
        EXPECT_NO_THROW(tipo == 'D' ? c.DeBytesDados(arquivo(tipo, aceito)) : c.DeBytesCubo(arquivo(tipo, aceito)));
        std::vector<qint64> trabalho;
        for (const QChar letra : {QChar(0xDF), QChar(0xFB03), QChar(0x149)})
            for (int tamanho : {32000, 256000}) {
                SCOPED_TRACE(tamanho);
                const QString nome = QString(letra).repeated(tamanho);
                const QByteArray bytes = arquivo(tipo, nome);
                const qint64 pontos = PontosDeNomes();
                Cubo b;
                EXPECT_EQ(NumeroDoErro([&] { tipo == 'D' ? b.DeBytesDados(bytes) : b.DeBytesCubo(bytes); }),
                          cubo::erros::ArquivoInvalido);
                try {
                    tipo == 'D' ? b.DeBytesDados(bytes) : b.DeBytesCubo(bytes);
                } catch (const Erro& e) {
                    EXPECT_EQ(e.descricao(),
                              u"Arquivo inválido: coluna dos dados: nome com mais de 1.000 caracteres "
                              u"(o limite do cubo): \""_s
                                  + QString(letra).repeated(40) + u"…\"."_s);
                }
                trabalho.push_back(PontosDeNomes() - pontos);
            }
        // Eight times the name, no more than eight times the work: here the same, the limit's worth.
        for (size_t i = 0; i + 1 < trabalho.size(); i += 2) {
            EXPECT_LE(trabalho[i + 1], 8 * trabalho[i]);
            EXPECT_LE(trabalho[i + 1], 4 * (limites::Nome + 1));
        }
    }
}

// What a file may hold (limites, cubo.h): each limit reached is taken, passed
// is refused with a message naming it, from a cube's file and from a layout (a
// scenario) alike, the cube as it was.
TEST(CuboArquivo, LimitesDoQueOArquivoGuarda)
{
    const auto texto = [](double n) { return QString(qsizetype(n), u'N'); };
    const QString riso = QString::fromUcs4(U"\U0001F600", 1), bandeira = QString::fromUcs4(U"\U0001F1E7\U0001F1F7", 2);
    const QString nomeLongo = u"nome com mais de 1.000 caracteres (o limite do cubo): \""_s + QString(40, u'N')
        + u"…\"."_s;
    const QString fonte = u"tamanho de fonte fora do limite de 0 a 100 pontos."_s;
    const QString altura = u"altura do cabeçalho fora do limite de 0 a 500 pixels."_s;
    const struct Caso {
        const char* nome;
        std::function<void(Cubo&, double)> poe;
        double aceito, recusado;
        QString motivo;
    } casos[] = {
        {"nome de fato", [&](Cubo& c, double n) { c.AdicionaFato(texto(n), "VALOR", 1); }, limites::Nome,
         limites::Nome + 1, nomeLongo},
        {"nome de 10 milhões de caracteres", [&](Cubo& c, double n) { c.AdicionaFato(texto(n), "VALOR", 1); },
         limites::Nome, 10'000'000, nomeLongo},
        // Counted in characters (code points), and shown cut where a reader's character ends.
        {"nome de caracteres fora do plano básico",
         [&](Cubo& c, double n) { c.AdicionaFato(riso.repeated(qsizetype(n)), "VALOR", 1); }, limites::Nome,
         limites::Nome + 1,
         u"nome com mais de 1.000 caracteres (o limite do cubo): \""_s + riso.repeated(40) + u"…\"."_s},
        {"legenda de bandeiras",
         [&](Cubo& c, double n) { c.VisaoDeFato("Valor").Legenda = u"a"_s + bandeira.repeated(qsizetype(n) / 2); },
         limites::Nome - 1, limites::Nome + 1,
         u"nome com mais de 1.000 caracteres (o limite do cubo): \"a"_s + bandeira.repeated(19) + u"…\"."_s},
        {"formato de número fora do plano básico",
         [&](Cubo& c, double n) { c.VisaoDeFato("Valor").Formato = riso.repeated(qsizetype(n)); }, limites::Formato,
         limites::Formato + 1,
         u"formato de número do fato \"Valor\" com mais de 1.000 caracteres (o limite do cubo)."_s},
        {"legenda", [&](Cubo& c, double n) { c.VisaoDeFato("Valor").Legenda = texto(n); }, limites::Nome,
         limites::Nome + 1, nomeLongo},
        {"nome de dimensão", [&](Cubo& c, double n) { c.AdicionaDimensao(texto(n), "FILIAL", 0, NasLinhas); },
         limites::Nome, limites::Nome + 1, nomeLongo},
        {"coluna de campo", [&](Cubo& c, double n) { c.AdicionaCampoFonte("Outro", texto(n)); }, limites::Nome,
         limites::Nome + 1, nomeLongo},
        {"formato de número", [](Cubo& c, double n) { c.VisaoDeFato("Valor").Formato = QString(qsizetype(n), u'0'); },
         limites::Formato, limites::Formato + 1,
         u"formato de número do fato \"Valor\" com mais de 1.000 caracteres (o limite do cubo)."_s},
        {"fórmula", [](Cubo& c, double n) { c.AdicionaFatoCalculado("F", "Valor" + QString(qsizetype(n) - 5, u' ')); },
         limites::Formula, limites::Formula + 1,
         u"fórmula do fato \"F\" com mais de 100.000 caracteres (o limite do cubo)."_s},
        {"dimensões",
         [](Cubo& c, double n) {
             for (int i = c.QtdeDimensoes(); i < int(n); ++i)
                 c.AdicionaDimensao(u"D%1"_s.arg(i), "FILIAL", 0, Disponivel);
         },
         limites::Dimensoes, limites::Dimensoes + 1, u"mais de 1.000 dimensões (o limite do cubo)."_s},
        {"fatos",
         [](Cubo& c, double n) {
             for (int i = c.QtdeFatos(); i < int(n); ++i)
                 c.AdicionaFato(u"V%1"_s.arg(i), "VALOR", 1);
         },
         limites::Fatos, limites::Fatos + 1, u"mais de 10.000 fatos (o limite do cubo)."_s},
        {"campos",
         [](Cubo& c, double n) {
             for (int i = int(c.CamposFonte().size()); i < int(n); ++i)
                 c.AdicionaCampoFonte(u"C%1"_s.arg(i), "VALOR");
         },
         limites::Fatos, limites::Fatos + 1, u"mais de 10.000 campos (o limite do cubo)."_s},
        {"fonte de um fato", [](Cubo& c, double n) { c.VisaoDeFato("Valor").TamanhoFonte = n; }, limites::Fonte,
         limites::Fonte + 0.5, fonte},
        {"fonte negativa", [](Cubo& c, double n) { c.VisaoDeFato("Qtde").TamanhoFonte = n; }, 0, -1, fonte},
        {"fonte que não é número", [](Cubo& c, double n) { c.VisaoDeFato("Qtde").TamanhoFonte = n; }, 8,
         std::numeric_limits<double>::quiet_NaN(), fonte},
        {"fonte do título", [](Cubo& c, double n) { c.TituloRelatorio().TamanhoFonte = n; }, limites::Fonte,
         limites::Fonte + 1, fonte},
        {"altura do cabeçalho", [](Cubo& c, double n) { c.CabecalhoRelatorio().Altura = int(n); }, limites::Altura,
         limites::Altura + 1, altura},
        {"altura negativa", [](Cubo& c, double n) { c.CabecalhoRelatorio().Altura = int(n); }, 0, -1, altura},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        for (const bool aceito : {true, false}) {
            SCOPED_TRACE(aceito ? "no limite" : "além do limite");
            auto rs = VendasCubo();
            Cubo a;
            MontaCuboVendas(a, rs);
            caso.poe(a, aceito ? caso.aceito : caso.recusado);
            const QByteArray cubo = a.BytesCubo(), layout = a.BytesLayout();
            auto rs2 = VendasCubo();
            Cubo b;
            MontaCuboVendas(b, rs2);
            const std::string antes = TextoGrade(b.Monta());
            for (const auto& abre : std::initializer_list<std::function<void()>>{
                     [&] { b.DeBytesCubo(cubo); },
                     [&] { b.AplicaLayout(Cubo::LayoutDeBytes(layout), "Cubo", "Layout"); }}) {
                try {
                    abre();
                    EXPECT_TRUE(aceito) << "aceito";
                    EXPECT_EQ(b.QtdeFatos(), a.QtdeFatos());
                    EXPECT_EQ(b.QtdeDimensoes(), a.QtdeDimensoes());
                } catch (const Erro& e) {
                    EXPECT_FALSE(aceito) << e.descricao().toStdString();
                    EXPECT_EQ(e.numero(), cubo::erros::ArquivoInvalido);
                    EXPECT_EQ(e.descricao(), "Arquivo inválido: " + caso.motivo);
                    EXPECT_EQ(TextoGrade(b.Monta()), antes);
                    EXPECT_EQ(b.QtdeFatos(), 2);
                    EXPECT_EQ(b.QtdeDimensoes(), 2);
                }
            }
        }
    }
}

// A file refused for a name names it as codes where it holds a break, an invisible character or a
// direction mark: no refusal is drawn backwards (U+202E), nor takes lines or tabs from the name.
TEST(CuboArquivo, NomesDasRecusasComoCodigos)
{
    auto rsDados = VendasCubo();
    Cubo vendas;
    MontaCuboVendas(vendas, rsDados);
    const QByteArray dados = vendas.BytesDados().mid(25);
    // The layout alone, with the data above: a file whose columns the layout is held against.
    const auto comDados = [&](Cubo& c) {
        return Envelope('C', Escrito([&](QDataStream& s) { s << LayoutDe(c); }) + dados);
    };
    for (const char16_t c : {u'\u202E', u'\t', u'\u2028', u'\u0085', u'\v', u'\f', u'\r', u'\n'}) {
        // Same length as "Bxx", which the file's bytes are renamed from.
        const QString nome = u"A"_s + QChar(c) + u"1"_s;
        const QString mostrado = u"A<U+%1>1"_s.arg(QString::number(int(c), 16).toUpper().rightJustified(4, u'0'));
        SCOPED_TRACE(mostrado.toStdString());
        const struct Caso {
            const char* nome;
            std::function<void(Cubo&)> acrescenta;
            bool dados;    // the layout with data, else the whole cube
            bool renomeia; // "Bxx" renamed to the name in the bytes
            QString motivo;
        } casos[] = {
            {"dimensão repetida",
             [&](Cubo& c) {
                 c.AdicionaDimensao(nome, "FILIAL", 0, Disponivel);
                 c.AdicionaDimensao("Bxx", "FILIAL", 0, Disponivel);
             },
             false, true, u"dimensão \"%1\" repetida."_s},
            {"fato repetido",
             [&](Cubo& c) {
                 c.AdicionaFato(nome, "QTDE", 1);
                 c.AdicionaFato("Bxx", "QTDE", 1);
             },
             false, true, u"fato \"%1\" repetido."_s},
            {"fórmula que cita um fato inexistente",
             [&](Cubo& c) { c.AdicionaFatoCalculado("Bxx", "Valor / {" + nome + "}"); }, false, false,
             u"a fórmula do fato \"Bxx\" usa \"%1\", que não é um fato do cubo."_s},
            {"coluna ausente dos dados", [&](Cubo& c) { c.AdicionaDimensao("Cxx", "Bxx", 0, NasLinhas); }, true, true,
             u"campo %1 ausente dos dados."_s},
        };
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.nome);
            auto rs = VendasCubo();
            Cubo molde;
            MontaCuboVendas(molde, rs);
            caso.acrescenta(molde);
            QByteArray arquivo = caso.dados ? comDados(molde) : molde.BytesCubo();
            if (caso.renomeia)
                arquivo = Renomeado(arquivo, u"Bxx"_s, nome);
            Cubo c;
            try {
                c.DeBytesCubo(arquivo);
                ADD_FAILURE() << "aceito";
            } catch (const Erro& e) {
                EXPECT_EQ(e.descricao(), u"Arquivo inválido: "_s + caso.motivo.arg(mostrado));
            }
        }
    }
}
