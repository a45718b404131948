#include "databaseurl.h"
#include "sqlliteral.h"
#include "sqltext.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QtTest>

class tst_SqlText : public QObject
{
    Q_OBJECT
private slots:
    void bindsNormalizesAndSplits_data();
    void bindsNormalizesAndSplits();
    void writesLiteralsAndConvertsValues_data();
    void writesLiteralsAndConvertsValues();
    void parsesDatabaseUrls_data();
    void parsesDatabaseUrls();
};

namespace {

const QSqlDriver *sqliteDriver()
{
    if (!QSqlDatabase::contains(QStringLiteral("literals")))
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("literals"));
    return QSqlDatabase::database(QStringLiteral("literals"), false).driver();
}

} // namespace

// The row's first word names the helper. Binding binds ":id_unit" first, to a
// text that holds ":id" and a comment marker, then ":id": neither name may
// match the other, nor may data bound first change the statement.
void tst_SqlText::bindsNormalizesAndSplits_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("bind: whole names") << "a = :id_unit AND b = :id AND c = :id_units"
                                       << QStringList{"a = 'x :id '' --' AND b = 5 AND c = :id_units"};
    QTest::newRow("bind: quoted or commented") << "SELECT ':id', 'it''s :id', \":id\", $f$ :id $f$, E'\\' :id', "
                                                  "/* :id */ :id -- :id\n, :id"
                                               << QStringList{"SELECT ':id', 'it''s :id', \":id\", $f$ :id $f$, E'\\' :id', "
                                                              "/* :id */ 5 -- :id\n, 5"};
    QTest::newRow("bind: not parameters, unterminated string")
            << "SELECT x::id, a:id, :ID, (:id), :id; ':id" << QStringList{"SELECT x::id, a:id, :ID, (5), 5; ':id"};
    QTest::newRow("normalize: breaks, tabs, comments") << "SELECT a,\n\tb\r\nFROM t -- why\nWHERE c = 'a\nb' /* x\ny */ OR d = '--x'"
                                                       << QStringList{"SELECT a,  b  FROM t   WHERE c = 'a\nb'   OR d = '--x'"};
    QTest::newRow("normalize: parameter before semicolon") << "a = :a; b = :b\t; c = 1;" << QStringList{"a = :a ; b = :b ; c = 1;"};
    QTest::newRow("split: semicolons in text and comments")
            << "SELECT 1; INSERT INTO t VALUES ('a;b');\nSELECT 2 -- a;b\n; SELECT 3; -- end\n/* x; */"
            << QStringList{"SELECT 1", "INSERT INTO t VALUES ('a;b')", "SELECT 2 -- a;b", "SELECT 3"};
    QTest::newRow("split: dollar bodies")
            << "CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END; $$ LANGUAGE plpgsql; "
               "DO $b$ BEGIN PERFORM '$$;'; END $b$; SELECT f()"
            << QStringList{"CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END; $$ LANGUAGE plpgsql",
                           "DO $b$ BEGIN PERFORM '$$;'; END $b$", "SELECT f()"};
    QTest::newRow("split: trigger bodies")
            << "CREATE TEMP TRIGGER t BEFORE INSERT ON a BEGIN SELECT CASE WHEN 1 THEN RAISE(ABORT, 'x;') END; "
               "UPDATE b SET c = 1; END; CREATE TRIGGER t BEFORE INSERT ON a FOR EACH ROW EXECUTE FUNCTION f(); SELECT 1"
            << QStringList{"CREATE TEMP TRIGGER t BEFORE INSERT ON a BEGIN SELECT CASE WHEN 1 THEN RAISE(ABORT, 'x;') END; "
                           "UPDATE b SET c = 1; END",
                           "CREATE TRIGGER t BEFORE INSERT ON a FOR EACH ROW EXECUTE FUNCTION f()", "SELECT 1"};
    QTest::newRow("split: transaction words") << "BEGIN; SELECT 1; END" << QStringList{"BEGIN", "SELECT 1", "END"};
}

void tst_SqlText::bindsNormalizesAndSplits()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, expected);
    const QString helper = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(':'), 0, 0);
    const QString literal = sqlLiteral(QStringLiteral("x :id ' --"), sqliteDriver());
    const QString bound = SqlText::bindParameter(SqlText::bindParameter(sql, QStringLiteral("id_unit"), literal),
                                                 QStringLiteral("id"), QStringLiteral("5"));
    const QString text = helper == QLatin1String("normalize") ? SqlText::normalize(sql) : bound;
    QCOMPARE(helper == QLatin1String("split") ? SqlText::splitStatements(sql) : QStringList{text}, expected);
}

// Literals are joined by spaces; conversions (when a type is given) too, as
// their text when they are of the type asked for, else as their type's name.
void tst_SqlText::writesLiteralsAndConvertsValues_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");
    const int literal = QMetaType::UnknownType;
    QTest::newRow("null literals") << QVariantList{QVariant(), QString(), QVariant(QVariant::Int), QDate()} << literal
                                   << "NULL NULL NULL NULL";
    QTest::newRow("number literals") << QVariantList{-42, Q_INT64_C(9007199254740993), 2.5, qQNaN(), true} << literal
                                     << "-42 9007199254740993 2.5 'NaN' 1";
    QTest::newRow("other literals") << QVariantList{"O'Brien", "a\\b", QStringList{"a'b"}, QByteArray("\x00\xff", 2),
                                                    QDate(2026, 3, 1)} << literal
                                    << "'O''Brien' 'a\\b' 'a''b' X'00ff' '2026-03-01'";
    // SQLite's decoder took an unpaired surrogate and the unit after it as one
    // character, swallowing the closing quote; it ends the text at NUL.
    const QChar text[] = {QChar(0xDC00), QChar(0xD800), QChar('\''), QChar(0), QChar(0xFFFF),
                          QChar(0xD83C), QChar(0xDFED), QChar(0xD800)};
    QTest::newRow("text literal made valid") << QVariantList{QString(text, 8)} << literal
                                             << QString::fromUtf8("'\uFFFD\uFFFD''\uFFFD\uFFFD🏭\uFFFD'");
    QTest::newRow("to bool") << QVariantList{1, Q_INT64_C(0), "t", "0", "maybe"} << int(QMetaType::Bool)
                             << "true false true false NULL";
    // Dates read digit by digit must agree with QDate's own reading.
    QTest::newRow("to date") << QVariantList{"2026-12-06", "soon", "2026-02-30", "0000-01-01", "2026-1-06",
                                             " 2026-12-06", "2026-12-06 10:30:00", "2026/12/06", "2026-12-0612"}
                             << int(QMetaType::QDate)
                             << "2026-12-06 NULL NULL NULL NULL 2026-12-06 2026-12-06 2026-12-06 2026-12-06";
    QTest::newRow("to number") << QVariantList{"17", "x17"} << int(QMetaType::LongLong) << "17 NULL";
    QTest::newRow("null to text") << QVariantList{QVariant(QVariant::String)} << int(QMetaType::QString) << "NULL";
}

void tst_SqlText::writesLiteralsAndConvertsValues()
{
    QFETCH(QVariantList, values);
    QFETCH(int, type);
    QFETCH(QString, expected);
    QStringList results;
    for (const QVariant &value : values) {
        const bool literal = type == QMetaType::UnknownType;
        const QVariant result = literal ? sqlLiteral(value, sqliteDriver()) : convertValue(value, type);
        results << (result.isNull() ? QStringLiteral("NULL")
                                    : literal || result.userType() == type ? result.toString() : result.typeName());
    }
    QCOMPARE(results.join(QLatin1Char(' ')), expected);
}

void tst_SqlText::parsesDatabaseUrls_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("detail");
    QTest::newRow("sqlite") << QStringList{"sqlite:/var/data/app.db", "sqlite:///var/data/app.db"}
                            << int(DatabaseUrl::Sqlite) << "/var/data/app.db";
    QTest::newRow("sqlite not absolute") << QStringList{"sqlite:data/app.db", "sqlite:", "sqlite://u:secret@h/d"}
                                         << int(DatabaseUrl::Invalid) << "absolute";
    QTest::newRow("postgres") << QStringList{"postgresql://u:p%40ss@db.local:6543/prod"} << int(DatabaseUrl::Postgres)
                              << "u|p@ss|db.local|6543|prod";
    QTest::newRow("postgres defaults") << QStringList{"postgres://u@h/d", "postgresql://u@h/d?password=secret"}
                                       << int(DatabaseUrl::Postgres) << "u||h|5432|d";
    QTest::newRow("postgres no database") << QStringList{"postgresql://u@h:5432"} << int(DatabaseUrl::Invalid)
                                          << "must name one database";
    QTest::newRow("postgres no host") << QStringList{"postgresql:///d"} << int(DatabaseUrl::Invalid) << "no server host";
    // Mistyped URLs with a password: which part is the password cannot be
    // known, but none of it may be shown.
    QTest::newRow("malformed") << QStringList{"postgresql://u:secret@h:99999/d", "postgresql://u:secretpw/db",
                                              "postgresql://u:p@secret@h/d", "postgresql://u:x/secret@h/d"}
                               << int(DatabaseUrl::Invalid) << "malformed";
    QTest::newRow("unknown scheme") << QStringList{"mysql://u@h/d"} << int(DatabaseUrl::Invalid)
                                    << "Unsupported database URL \"mysql\"";
    QTest::newRow("unsupported") << QStringList{"::::", "postgresql:u:secret@h/d"} << int(DatabaseUrl::Invalid)
                                 << "Unsupported";
}

void tst_SqlText::parsesDatabaseUrls()
{
    QFETCH(QStringList, texts);
    QFETCH(int, kind);
    QFETCH(QString, detail);
    for (const QString &text : texts) {
        const DatabaseUrl url = DatabaseUrl::parse(text);
        QCOMPARE(int(url.kind()), kind);
        const QString server = QStringList({url.user(), url.password(), url.host(), QString::number(url.port()),
                                            url.databaseName()}).join(QLatin1Char('|'));
        const QString outcome = kind == DatabaseUrl::Invalid ? url.error() : kind == DatabaseUrl::Sqlite ? url.path() : server;
        QVERIFY2(kind == DatabaseUrl::Invalid ? outcome.contains(detail) : outcome == detail, qPrintable(text + ": " + outcome));
        // A message shows the URL; it must never show the password.
        for (const QString &shown : {url.display(), url.error()})
            QVERIFY2(!shown.contains(QLatin1String("secret")) && !shown.contains(QLatin1String("p@ss")), qPrintable(shown));
    }
}

QTEST_GUILESS_MAIN(tst_SqlText)
#include "tst_sqltext.moc"
