// The ado stand-in's parts that need no database server.
#include "platform/ado.h"
#include "platform/procedimentos.h"
#include "platform/valor.h"
#include "support/utf8.h"

#include <QTemporaryDir>
#include <cmath>
#include <ctime>
#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::ado;

// Each kind's connection string as the connection opener builds it either opens
// its engine or fails with a clear error, never a crash, and never shows the password.
TEST(Conexao, CadaTipoAbreOuFalhaComErroClaro)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("k.db"));
    { QFile f(arquivo); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
    // Placed in several connection strings so each error text can be checked for not exposing it.
    const QString senha = QStringLiteral("S3nh4Secreta");
    struct Caso {
        const char* tipo;
        QString string;
        bool abre;
        const char* trechoErro;   // part of the error text ("" when any clear text will do)
    } casos[] = {
        {"SQLITE", u8("Provider=SQLite;Data Source=") + arquivo, true, ""},
        {"SQLITE sem arquivo", u8("Provider=SQLite;Data Source=") + pasta.filePath(u8("nao.db")), false,
         "Arquivo de banco de dados não encontrado"},
        {"DB2", u8("Provider=MSDASQL.1;Persist Security Info=False;User ID=db2;Data Source=Kadr_db2"), false, ""},
        {"MSDE OLE DB",
         u8("Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=kadrel;User ID=sa;PWD=") + senha
             + u8(";Data Source=127.0.0.1,1"),
         false, ""},
        {"MSDE ODBC", u8("Provider=MSDASQL.1;Password=") + senha + u8(";Persist Security Info=True;User ID=sa;Data Source=nao_ha"),
         false, ""},
        {"SQL SERVER",
         u8("Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=kadrel;User ID=sa; ConnectionTimeout =0 ; "
            "Network Library=DBMSSOCN;PWD=")
             + senha + u8(";Data Source=127.0.0.1,1;Application Name=kadrel-export"),
         false, ""},
        {"SQL SERVER integrada",
         u8("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=kadrel;Data "
            "Source=127.0.0.1,1"),
         false, ""},
        {"ACCESS97", u8("Provider=Microsoft.Jet.OLEDB.3.51;Persist Security Info=False;Data Source=c:\\dados\\k.mdb"),
         false, "Bancos de dados Access não podem ser abertos neste sistema."},
        {"ACCESS2000",
         u8("Provider=Microsoft.Jet.OLEDB.4.0;Password=") + senha + u8(";Data Source=c:\\dados\\k.mdb;Persist Security Info=True"),
         false, "Bancos de dados Access não podem ser abertos neste sistema."},
        {"ORACLE OLE DB",
         u8("Provider=OraOLEDB.Oracle.1;Persist Security Info=False;Data Source=ORCL;User ID=k;Password=") + senha
             + u8(";PLSQLRSet=1;"),
         false, ""},
        {"desconhecido", u8("Provider=Qualquer;Data Source=x"), false, "Provedor de banco de dados não suportado"},
    };
    // Each case uses a fresh connection; on failure it must leave exactly one FalhaGeral error, a
    // non-blank description without the password, and a closed state.
    for (const Caso& c : casos) {
        Conexao con;
        con.ConnectionTimeout = 3;
        try {
            con.Open(c.string);
            EXPECT_TRUE(c.abre) << c.tipo;
            EXPECT_EQ(con.State(), adStateOpen) << c.tipo;
        } catch (const Erro& e) {
            EXPECT_FALSE(c.abre) << c.tipo << ": " << e.descricao().toStdString();
            EXPECT_EQ(e.numero(), ado::erros::FalhaGeral) << c.tipo;
            EXPECT_FALSE(e.descricao().trimmed().isEmpty()) << c.tipo;
            EXPECT_TRUE(e.descricao().contains(u8(c.trechoErro))) << c.tipo << ": " << e.descricao().toStdString();
            EXPECT_FALSE(e.descricao().contains(senha)) << c.tipo;
            EXPECT_EQ(con.Errors().Count(), 1) << c.tipo;
            EXPECT_EQ(con.State(), adStateClosed) << c.tipo;
        }
    }
}

// DeTexto normalizes database text while keeping the written scale: leading zeros go, a bare point
// gains a zero, spaces are trimmed and negative zero loses its sign, so "-0.00" reads as 0.00 and
// "12.50" stays 12.50.
TEST(Decimal, LeOTextoDoBancoEComparaPorValor)
{
    struct Caso {
        const char* entrada;
        const char* texto;
        double valor;
    } casos[] = {
        {"12.50", "12.50", 12.5}, {"-0.10", "-0.10", -0.1}, {"007", "7", 7}, {".5", "0.5", 0.5},
        {"-0.00", "0.00", 0}, {" 1234567890123.45 ", "1234567890123.45", 1234567890123.45},
        {"-999999999999999999", "-999999999999999999", -999999999999999999.0},
        {"12345678901234567890.1234567890", "12345678901234567890.1234567890", 12345678901234567890.123456789},
        {"-0.0000000000000000000012", "-0.0000000000000000000012", -1.2e-21},
    };
    for (const auto& c : casos) {
        Decimal d;
        ASSERT_TRUE(Decimal::DeTexto(u8(c.entrada), d)) << c.entrada;
        EXPECT_EQ(d.texto(), u8(c.texto));
        EXPECT_DOUBLE_EQ(d.toDouble(), c.valor);
        const QVariant v = QVariant::fromValue(d);
        EXPECT_EQ(v.toString(), u8(c.texto));
        EXPECT_DOUBLE_EQ(v.toDouble(), c.valor);
        // The driver's bytes, read without a QString, give the same number.
        Decimal b;
        ASSERT_TRUE(Decimal::DeTexto(QLatin1StringView(c.entrada), b)) << c.entrada;
        EXPECT_EQ(b.texto(), d.texto());
        EXPECT_EQ(b.escala(), d.escala());
    }
    Decimal d;
    // Both overloads reject empty text, exponents, comma separators, two points, a lone sign
    // between spaces and a non-ASCII byte between digits.
    for (const char* ruim : {"", "1e3", "1,5", "abc", "1.2.3", " - ", "1\xa0 2"}) {
        EXPECT_FALSE(Decimal::DeTexto(QString::fromLatin1(ruim), d)) << ruim;
        EXPECT_FALSE(Decimal::DeTexto(QLatin1StringView(ruim), d)) << ruim;
    }
    // compara gives the sign of a minus b; each pair is checked both ways, and equal values of
    // different scale, such as 1.50 and 1.5, compare as 0.
    const struct {
        const char *a, *b;
        int r;
    } comparacoes[] = {
        {"1.50", "1.5", 0}, {"-2", "-10", 1}, {"9.99", "10", -1},
        {"99999999999999999.9", "0.000000000000000001", 1},   // scales 1 and 18, past 64 bits together
        {"-99999999999999999.9", "0.000000000000000001", -1},
        {"0.000000000000000001", "-99999999999999999.9", 1},
        {"12345678901234567890", "9.5", 1}, {"-12345678901234567890.5", "-12345678901234567890.50", 0},
    };
    for (const auto& c : comparacoes) {
        EXPECT_EQ(Decimal::compara(Decimal::DeTexto(u8(c.a)), Decimal::DeTexto(u8(c.b))), c.r) << c.a << " " << c.b;
        EXPECT_EQ(Decimal::compara(Decimal::DeTexto(u8(c.b)), Decimal::DeTexto(u8(c.a))), -c.r) << c.b << " " << c.a;
    }
    // DeDouble rounds the double's decimal digits, not its binary value, half away from zero:
    // 2.675 is stored just below 2.675 yet gives 2.68, and -0.001 at scale 2 gives 0.00 with no
    // sign. A negative scale keeps as many places as the value needs.
    const struct {
        double valor;
        int escala;
        const char* texto;
    } deDouble[] = {
        {9.300000000000001, 1, "9.3"}, {0.1 + 0.2, 2, "0.30"}, {2.675, 2, "2.68"}, {-2.675, 2, "-2.68"},
        {9.995, 2, "10.00"}, {-0.001, 2, "0.00"}, {123.0, -1, "123"}, {0.000125, -1, "0.000125"},
        {1e20, 2, "100000000000000000000.00"}, {1234567.125, 3, "1234567.125"},
    };
    for (const auto& c : deDouble)
        EXPECT_EQ(Decimal::DeDouble(c.valor, c.escala).texto(), u8(c.texto)) << c.valor;
}

// A double read into a column of known scale gives its 15 significant digits
// rounded half away from zero, whatever route the conversion takes: values on
// and beside halves, small and large, against that rule worked on the text.
TEST(Decimal, DeDoubleArredondaOsQuinzeDigitosNaEscala)
{
    // Reference worked only on text: fifteen significant digits, the point placed from the
    // exponent, then half-up on the digit after the scale, carried leftwards.
    const auto esperado = [](double v, int escala) {
        // "d.dddddddddddddde±x": the digits with the point placed, then rounded on the text.
        const QString e = QString::number(std::fabs(v), 'e', 14);
        const qsizetype pe = e.indexOf(u'e');
        QString dig = e.left(1) + e.mid(2, pe - 2);
        // ponto counts the digits before the point: 2.675 prints as 2.67500000000000e+00, so dig
        // is 267500000000000 and ponto is 1.
        qsizetype ponto = e.mid(pe + 1).toInt() + 1;
        // 0.000125 has exponent -4, so ponto is -3; four zeros are prepended, giving 0000125...,
        // and ponto becomes 1, placing the point after one zero.
        if (ponto <= 0) {
            dig = QString(1 - ponto, u'0') + dig;
            ponto = 1;
        }
        // Padding guarantees that the digit at ponto + escala, which decides the rounding, exists.
        if (dig.size() < ponto + escala + 1)
            dig = dig.leftJustified(ponto + escala + 1, u'0');
        // For 2.675 at scale 2 the deciding digit is dig[3], a 5; truncating leaves 267 and the
        // carry loop makes it 268.
        const bool sobe = dig[ponto + escala] >= u'5';
        dig.truncate(ponto + escala);
        for (qsizetype i = dig.size() - 1; sobe; --i) {
            // A carry past the first digit, as 999 turning into 000, prepends a 1 and moves the
            // point one place right.
            if (i < 0) {
                dig.prepend(u'1');
                ++ponto;
                break;
            }
            if (dig[i] != u'9') {
                dig[i] = QChar(dig[i].unicode() + 1);
                break;
            }
            dig[i] = u'0';
        }
        // Passing the result through DeTexto gives it the same normalized text as DeDouble's,
        // which also drops the sign of a result that rounds to zero.
        return Decimal::DeTexto((v < 0 ? QStringLiteral("-") : QString()) + dig.left(ponto) + QStringLiteral(".")
                                + dig.mid(ponto))
            .texto();
    };
    // Fixed seed for a xorshift generator, so every run tests the same values and a failure
    // repeats.
    quint64 semente = 88172645463325252ULL;
    const auto aleatorio = [&] {
        semente ^= semente << 13;
        semente ^= semente >> 7;
        semente ^= semente << 17;
        return semente;
    };
    for (int escala = 0; escala <= 9; ++escala) {
        const double p = std::pow(10.0, escala);
        for (int k = 0; k < 20000; ++k) {
            // The remainder 0 to 16 minus 3 spreads magnitudes from 10^-3 to 10^13.
            const double magnitude = std::pow(10.0, double(aleatorio() % 17) - 3);
            const double inteiro = std::floor(double(aleatorio() % 1000000) / 1000000 * magnitude * p);
            const double meio = (inteiro + 0.5) / p;   // a half as written, e.g. 2.675
            const double livre = double(aleatorio() % 100000000) / 1000000 * magnitude;
            // Each half is tried exactly, one step toward zero and one step away, along with a
            // free value and both negatives, so ties and near-ties are checked in every direction.
            for (double v : {meio, std::nextafter(meio, 0.0), std::nextafter(meio, 1e300), livre, -meio, -livre}) {
                const QString e = esperado(v, escala);
                ASSERT_EQ(Decimal::DeDouble(v, escala).texto(), e) << qPrintable(QString::number(v, 'g', 17)) << " @" << escala;
                // Also compares as values, so DeDouble's result must equal the parsed text, not
                // just print like it.
                ASSERT_EQ(Decimal::DeDouble(v, escala), Decimal::DeTexto(e));
            }
        }
    }
}

// Dates and times read from SQLite are local-time values equal in every respect
// to the ones Qt builds from their parts: across both daylight-saving changes of
// a zone that has them, read again and again, and many enough to share slots.
TEST(Recordset, DataHoraLocalIgualADoQtMesmoRepetidaENasMudancasDeHora)
{
    // The test depends on Lisbon's rules, so it is skipped where the zone file is absent.
    if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Lisbon")))
        GTEST_SKIP() << "no zone data";
    // Sets TZ for the test's lifetime and afterwards restores it, or unsets it if it was not set;
    // tzset makes the C library reread it.
    struct Zona {
        QByteArray antes = qgetenv("TZ");
        bool tinha = qEnvironmentVariableIsSet("TZ");
        Zona() { qputenv("TZ", "Europe/Lisbon"), tzset(); }
        ~Zona() { tinha ? qputenv("TZ", antes) : qunsetenv("TZ"), tzset(); }
    } zona;
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("dst.db"));
    { QFile f(arquivo); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
    Conexao c;
    c.Open(QStringLiteral("Provider=SQLite;Data Source=") + arquivo);
    c.Execute(QStringLiteral("CREATE TABLE T_DH (ID INTEGER, DH DATETIME)"), nullptr, adExecuteNoRecords);
    QList<QDateTime> esperados;
    c.BeginTrans();
    // Each insert records the value Qt builds from the same date and time, with IDs in insertion
    // order, so readback can be compared row by row.
    const auto insere = [&](QDate d, QTime t) {
        c.Execute(QStringLiteral("INSERT INTO T_DH VALUES (%1, '%2')")
                      .arg(esperados.size())
                      .arg(d.toString(Qt::ISODate) + u' ' + t.toString(QStringLiteral("HH:mm:ss"))),
                  nullptr, adExecuteNoRecords);
        esperados << QDateTime(d, t);
    };
    // Lisbon 2024: 01:00 becomes 02:00 on 31 March; 02:00 goes back to 01:00 on 27 October.
    for (QDate d : {QDate(2008, 3, 30), QDate(2024, 3, 31), QDate(2024, 10, 27)})
        for (int repete = 0; repete < 2; ++repete)
            for (int minuto = 0; minuto < 4 * 60; minuto += 10)
                insere(d, QTime(minuto / 60, minuto % 60));
    // Dates cycle through 366 days and times advance 37 seconds a row, so rows vary in both date
    // and time.
    for (int k = 0; k < 9000; ++k)   // more values than the slots that keep them
        insere(QDate(2024, 1, 1).addDays(k % 366), QTime(0, 0).addSecs(k * 37 % 86400));
    c.CommitTrans();
    // Read twice, so values served again on the second pass must still match.
    for (int leitura = 0; leitura < 2; ++leitura) {
        Recordset rs = c.Execute(QStringLiteral("SELECT DH FROM T_DH ORDER BY ID"));
        for (const QDateTime& e : esperados) {
            ASSERT_FALSE(rs.Eof());
            const QDateTime v = rs.Fields(0).Value().toDateTime();
            ASSERT_EQ(v, e) << qPrintable(e.toString(Qt::ISODate));
            // QDateTime equality compares instants only, so spec, text with milliseconds, epoch
            // and offset are each checked, which keeps a fall-back hour from matching with another
            // offset.
            ASSERT_EQ(v.timeSpec(), Qt::LocalTime);
            ASSERT_EQ(v.toString(Qt::ISODateWithMs), e.toString(Qt::ISODateWithMs));
            ASSERT_EQ(v.toMSecsSinceEpoch(), e.toMSecsSinceEpoch());
            ASSERT_EQ(v.offsetFromUtc(), e.offsetFromUtc());
            rs.MoveNext();
        }
    }
    c.Close();
}

TEST(Recordset, CampoPeloNomeSemDiferencaDeCaixa)
{
    // PostgreSQL names its columns in lower case; the program asks in upper case.
    const Recordset rs = Recordset::DeLinhas({Coluna{QStringLiteral("cd_prod"), adVariant, -1}, Coluna{QStringLiteral("CD_TRIB"), adVariant, -1},
                                              Coluna{QStringLiteral("Ação"), adVariant, -1}, Coluna{QStringLiteral("a@b"), adVariant, -1}},
                                             {{1, 2, 3, 4}});
    const struct {
        const char16_t* nome;
        int indice;
    } casos[] = {{u"cd_prod", 0}, {u"CD_PROD", 0}, {u"Cd_Prod", 0}, {u"cd_trib", 1}, {u"AÇÃO", 2}, {u"ação", 2},
                 {u"a@b", 3}, {u"A@B", 3}, {u"a`b", -1}, {u"CD_PROX", -1}, {u"CD_PRO", -1}, {u"CD_PROD_", -1},
                 {u"CD\x7fPROD", -1}, {u"", -1}};
    // `a`b` and "CD\x7fPROD" differ from real names only by the 0x20 bit that separates ASCII
    // cases, so a fold that merely flips that bit would wrongly match them; prefixes, longer names
    // and the empty name must give -1 too.
    for (const auto& c : casos)
        EXPECT_EQ(rs.IndiceCampo(QString::fromUtf16(c.nome)), c.indice) << QString::fromUtf16(c.nome).toStdString();
}

// A table's cells and texts grow in blocks that double up to a largest size:
// every value is found where it was put, across each block's edge, with a text
// longer than a whole block among them.
TEST(Recordset, TabelaGrandeAchaCadaValorNoSeuLugar)
{
    constexpr int linhas = 50000;   // 100,000 cells: every doubling block and twelve of the largest
    QList<QVariantList> dados;
    dados.reserve(linhas);
    for (int i = 0; i < linhas; ++i)
        dados.append({i, QString(i % 97 + 1, QChar(u'a' + i % 26))});
    dados[linhas / 2][1] = QString(300000, u'x');   // 600 KB in UTF-16
    const std::vector<Coluna> colunas{Coluna{QStringLiteral("N"), adVariant, -1},
                                      Coluna{QStringLiteral("T"), adVariant, -1}};
    // From a list of every row, and from rows handed one at a time.
    int proxima = 0;
    // The second Recordset pulls rows from a callback that returns false once proxima reaches
    // linhas; both sources must yield identical rows.
    for (Recordset rs : {Recordset::DeLinhas(colunas, dados), Recordset::DeLinhas(colunas, [&](QVariantList& l) {
                             if (proxima == linhas)
                                 return false;
                             l = dados[proxima++];
                             return true;
                         })}) {
        ASSERT_EQ(rs.RecordCount(), linhas);
        int i = 0;
        // Walks every row in order, so each block boundary and the 300,000-character text at row
        // 25,000 are read back.
        for (; !rs.Eof(); rs.MoveNext(), ++i) {
            ASSERT_EQ(rs.Fields(0).Value().toInt(), i);
            ASSERT_EQ(rs.Fields(1).Value().toString(), dados[i][1].toString()) << i;
        }
        EXPECT_EQ(i, linhas);
    }
}

// Nulo() and an invalid QVariant are separate states: EhNulo holds only for the first, EhVazio
// only for the second, and zero, empty strings and false are neither.
TEST(Valor, NuloVazioEValoresSaoDistintos)
{
    EXPECT_TRUE(EhNulo(Nulo()));
    EXPECT_FALSE(EhVazio(Nulo()));
    EXPECT_TRUE(EhVazio(QVariant()));
    EXPECT_FALSE(EhNulo(QVariant()));
    for (const QVariant& v : {QVariant(0), QVariant(QString()), QVariant(QString(u8(""))), QVariant(false)}) {
        EXPECT_FALSE(EhNulo(v));
        EXPECT_FALSE(EhVazio(v));
    }
}

// The cases show InterpretaExec accepting EXEC or EXECUTE, optionally after INSERT INTO
// table(columns). It takes a possibly schema-qualified name and comma-separated literals: quoted
// strings with doubled quotes, NULL and decimals, with a trailing semicolon ignored. A dangling
// comma or a bare identifier makes it reject the text.
TEST(Procedimentos, InterpretaOExecDoTexto)
{
    struct Caso {
        const char* sql;
        bool reconhece;
        const char* destino;
        const char* nome;
        QVariantList args;
    } casos[] = {
        {"INSERT INTO TmpRetornoSeq(RetValor)  EXEC P_CONTROLE_SEQUENCIA 1,'GLB_FRMS','CD_FRM',''", true, "TmpRetornoSeq",
         "P_CONTROLE_SEQUENCIA", {1, u8("GLB_FRMS"), u8("CD_FRM"), u8("")}},
        {"exec dbo.P_X 'a''b', NULL, -2.5 ;", true, "", "dbo.P_X",
         {u8("a'b"), Nulo(), QVariant::fromValue(Decimal::DeTexto(u8("-2.5")))}},
        {"EXECUTE P_Y", true, "", "P_Y", {}},
        {"SELECT 1", false, "", "", {}},
        {"EXEC P_Z 1,", false, "", "", {}},
        {"EXEC P_Z COLUNA", false, "", "", {}},
    };
    for (const auto& c : casos) {
        procedimentos::ChamadaTexto ch;
        ASSERT_EQ(procedimentos::InterpretaExec(u8(c.sql), ch), c.reconhece) << c.sql;
        if (!c.reconhece)
            continue;
        EXPECT_EQ(ch.tabelaDestino, u8(c.destino));
        EXPECT_EQ(ch.nome, u8(c.nome));
        ASSERT_EQ(ch.argumentos.size(), c.args.size()) << c.sql;
        for (int i = 0; i < c.args.size(); ++i) {
            // Compared by text and by nullness, so a NULL argument must be Nulo, not just print
            // the same.
            EXPECT_EQ(ch.argumentos[i].toString(), c.args[i].toString()) << c.sql << " #" << i;
            EXPECT_EQ(EhNulo(ch.argumentos[i]), EhNulo(c.args[i]));
        }
    }
    // Busca finds the lower-case, dbo-prefixed name and returns nullptr for an unregistered one.
    EXPECT_NE(procedimentos::Busca(u8("dbo.p_controle_sequencia")), nullptr);
    EXPECT_EQ(procedimentos::Busca(u8("P_NAO_REGISTRADO")), nullptr);
}

TEST(Script, DivideComandosForaDeAspasEComentarios)
{
    const QString script = u8("-- cabeçalho; com ponto e vírgula\nCREATE TABLE A (X VARCHAR(3));\n"
                              "INSERT INTO A VALUES ('a;b');  /* nota; */ INSERT INTO A VALUES ('c''d');\n\n;");
    const QStringList esperado = {u8("CREATE TABLE A (X VARCHAR(3))"), u8("INSERT INTO A VALUES ('a;b')"),
                                  u8("INSERT INTO A VALUES ('c''d')")};
    // The semicolons inside the quoted text, the line comment and the block comment do not split.
    // Comments are dropped, commands are trimmed, and the empty final command is skipped.
    EXPECT_EQ(DivideComandos(script), esperado);
}

// A database file that is not there and a table the database lacks: the
// error names the file or the table, as each engine words it.
TEST(Conexao, ArquivoAusenteETabelaAusenteSaoNomeados)
{
    QTemporaryDir pasta;
    const QString ausente = pasta.filePath(QStringLiteral("nao.db"));
    Conexao c;
    // A missing file must fail to open with BancoInexistente and the full path as its only name.
    try {
        c.Open(QStringLiteral("Provider=SQLite;Data Source=") + ausente);
        ADD_FAILURE() << "opened";
    } catch (const Erro& e) {
        EXPECT_EQ(e.causa(), Causa::BancoInexistente);
        EXPECT_EQ(e.nomes(), QStringList{ausente});
    }
    const QString arquivo = pasta.filePath(QStringLiteral("k.db"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    c.Open(QStringLiteral("Provider=SQLite;Data Source=") + arquivo);
    // Upper- and lower-case references, in a plain SELECT, a COUNT with WHERE and an INSERT, must
    // all report the table in upper case.
    for (const char* sql : {"SELECT * FROM PDV_VD_IT", "SELECT COUNT(*) FROM PDV_VD_IT WHERE 1 = 1",
                            "INSERT INTO pdv_vd_it VALUES (1)"}) {
        SCOPED_TRACE(sql);
        try {
            c.Execute(QString::fromLatin1(sql));
            ADD_FAILURE() << "ran";
        } catch (const Erro& e) {
            EXPECT_EQ(e.causa(), Causa::TabelaInexistente) << e.what();
            EXPECT_EQ(e.nomes(), QStringList{QStringLiteral("PDV_VD_IT")});
        }
    }
    c.Close();
}
