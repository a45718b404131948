#include "driverinterface.h"
#include "messagecatcher.h"
#include "modulefixture.h"
#include "testdatabases.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QtTest>

// The driver library through the connection, on a real database of each back end.
class tst_Driver : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabases::addBackendRows(); }
    void reportsConnectionProblems_data();
    void reportsConnectionProblems();
    void logsInUsers_data();
    void logsInUsers();
    void guardsTheData();
    void runsBatches();
    void storesExactlyEachHostileValue();
};

namespace {

// Each row of the select as "cell|cell"; a select that fails has none.
QStringList rows(QSqlConnection &c, const QString &select)
{
    QSqlQuery query(c.db);
    QStringList lines;
    for (bool more = query.exec(select) && query.next(); more; more = query.next())
        lines << rowText(query.record());
    return lines;
}

// Worked out apart from the driver: Qt's UCS-4 conversion reads unpaired
// surrogates as U+FFFD; NUL, which neither back end keeps in text, and the
// two noncharacters that SQLite gives back as U+FFFD become it too.
QString madeValid(const QString &text)
{
    const QVector<uint> codes = text.toUcs4();
    QString valid = QString::fromUcs4(codes.constData(), codes.size());
    for (const QChar c : {QChar(QChar::Null), QChar(0xFFFE), QChar(0xFFFF)})
        valid.replace(c, QChar::ReplacementCharacter);
    return valid;
}

} // namespace

void tst_Driver::reportsConnectionProblems_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("message");
    QTest::newRow("folder is a file") << "sqlite:/dev/null/app.db" << "Cannot create the folder";
    static QTemporaryFile junk;
    if (junk.open() && junk.write(QByteArray(4096, 'j')) && junk.flush())
        QTest::newRow("not a database") << "sqlite:" + junk.fileName() << "is not a usable SQLite database";
    QTest::newRow("empty URL") << "" << "The database URL is empty";
    // A partial schema was taken for a whole one: the program started
    // without its panels and turned users away as a wrong password.
    for (const QString &backend : TestDatabases::backends()) {
        TestConnection tc;
        OPEN_TEST_CONNECTION(tc, backend, false);
        // A table that a later version added is not required: the connection adds it.
        QVERIFY(tc.connection().batchExec(QStringLiteral("DROP TABLE sys.t_panel; DROP TABLE t_prod_product; "
                                                         "DROP TABLE sys.t_doc_store;")));
        QTest::newRow(qPrintable(backend + ": incomplete schema")) << tc.url() << "sys.t_panel, t_prod_product.";
    }
    QString error;
    if (!TestDatabases::backends().contains(QStringLiteral("postgres")))
        return;
    // The server's URL: postgresql://postgres:password@host:port/postgres
    const QString server = TestDatabases::serverUrl(&error);
    QTest::newRow("bad password") << QString(server).replace(QRegularExpression(":[^:@]*@"), ":wrong@")
                                  << "Authentication failed for user \"postgres\"";
    QTest::newRow("no such database") << server + "_gone" << "does not exist";
}

// Each problem is an answer a person can act on, shown in a box; never a crash.
void tst_Driver::reportsConnectionProblems()
{
    QFETCH(QString, url);
    QFETCH(QString, message);
    TestConnection tc;
    qApp->setProperty(databaseUrlProperty, url);
    QSqlConnection c(&tc.library());
    BoxAnswerer answerer;
    QVERIFY(!c.Connect(QStringLiteral("problem"), false));
    const QString shown = (answerer.titles() + answerer.texts()).join(QLatin1Char('|'));
    QVERIFY2(shown.startsWith(QLatin1String("ERROR|")) && shown.contains(message) && !shown.contains(QLatin1String("wrong")),
             qPrintable(shown));
}

void tst_Driver::logsInUsers_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    // The administrator's salt and hash as "salt|hash", stored first when given.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("displayName");
    // A database made before the slow hashes: one salted SHA-256 of "admin".
    const QString oldHex = "a9f6b979495e3326275dc5943139e87220596693fdae907a4de050290cea6708";
    // Salt and Argon2id hash of "admin" at a cost far below the production one.
    const QString saltAndHash = "$zCAYm3ywq52sBUAamh0pgw$ulzEDZuuNvYZqL1ylc+0r3fyvr15lvcDNRRW2tUqrtI";
    const QString cheap = "|$argon2id$v=19$m=64,t=1,p=1" + saltAndHash;
    QTest::newRow("administrator") << "admin" << "admin" << "" << "Администратор";
    QTest::newRow("operator") << "operator" << "operator" << "" << "Оператор Иванов";
    QTest::newRow("wrong password") << "admin" << "Admin" << "" << "";
    // Neither a user's login nor a password, but statements.
    QTest::newRow("always true") << "' OR '1'='1" << "' OR '1'='1" << "" << "";
    QTest::newRow("stacked delete") << "x'; DELETE FROM sys.t_user; --" << "x" << "" << "";
    QTest::newRow("old kind, upper case") << "admin" << "admin" << "k7Qz3vP1|" + oldHex.toUpper() << "Администратор";
    QTest::newRow("old kind, wrong password") << "admin" << "Admin" << "k7Qz3vP1|" + oldHex << "";
    QTest::newRow("cost read from the hash") << "admin" << "admin" << cheap << "Администратор";
    QTest::newRow("truncated") << "admin" << "admin" << cheap.chopped(3) << "";
    // Either would hold a login for minutes or allocate gigabytes.
    QTest::newRow("huge memory") << "admin" << "admin" << "|$argon2id$v=19$m=4294967295,t=1,p=1" + saltAndHash << "";
    QTest::newRow("endless passes") << "admin" << "admin" << "|$argon2id$v=19$m=64,t=4294967295,p=1" + saltAndHash << "";
}

void tst_Driver::logsInUsers()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, stored);
    QFETCH(QString, displayName);
    TestConnection tc;
    OPEN_TEST_CONNECTION(tc, backend, true);
    QSqlConnection &c = tc.connection();
    const QString setHash = QStringLiteral("UPDATE sys.t_user SET c_salt = '%1', c_pass_hash = '%2' WHERE c_login = 'admin'");
    QVERIFY(stored.isEmpty() || c.batchExec(setHash.arg(stored.section('|', 0, 0), stored.section('|', 1))));
    const QString users = QStringLiteral("SELECT c_login, c_salt, c_pass_hash FROM sys.t_user ORDER BY id");
    const QStringList before = rows(c, users);
    qApp->setProperty("LogedIn", QStringLiteral("before"));
    const bool accepted = c.login(login, password);
    QCOMPARE(accepted, !displayName.isEmpty());
    QCOMPARE(qApp->property("LogedIn").toString(), accepted ? displayName : QStringLiteral("before"));
    QCOMPARE(c.canDo(QStringLiteral("PROD_UNITS_EDIT")), accepted);
    QCOMPARE(c.canDo(QStringLiteral("DROP_EVERYTHING")), accepted && login == QLatin1String("admin"));
    if (!accepted) {
        QCOMPARE(rows(c, users), before);
        return;
    }
    // A hash of another kind or cost is rewritten at the first good login and keeps working.
    const QStringList after = rows(c, users);
    QVERIFY2(!after.filter(login + QStringLiteral("||$argon2id$")).isEmpty(), qPrintable(after.join(QLatin1Char(' '))));
    QVERIFY(c.login(login, password));
}

// Bad references fail when written instead of corrupting the data, and no
// name or table given as text reaches the database as SQL. A database made
// before the stored documents existed opens as before and gets their table.
void tst_Driver::guardsTheData()
{
    QFETCH_GLOBAL(QString, backend);
    TestConnection tc;
    OPEN_TEST_CONNECTION(tc, backend, true);
    QSqlConnection &c = tc.connection();
    const QString units = QStringLiteral("SELECT id, c_name, b_is_side, id_division, id_storage FROM t_prod_units ORDER BY id");
    const QStringList before = rows(c, units);
    for (const char *sql : {"INSERT INTO t_prod_units (c_name, b_is_side, id_division) VALUES ('x', FALSE, 99999)",
                            "UPDATE t_prod_units SET id_storage = 99999 WHERE id = 1",
                            "DELETE FROM sys.t_division WHERE id = 1"})
        QVERIFY2(!c.batchExec(QLatin1String(sql)), sql);
    QCOMPARE(rows(c, units), before);
    QVERIFY(c.getScript(QStringLiteral("../schema")).isEmpty());
    // A name the driver lacks comes from the folders, the dialect's file
    // before the common one; the driver's own names stay its own.
    QTemporaryDir folder;
    for (const QString &file : {backend + "/EX_ONE.sql", QStringLiteral("common/EX_ONE.sql"), QStringLiteral("common/PROD_UNITS_SELECT.sql")}) {
        QFile sql(folder.filePath(file));
        QVERIFY(QDir().mkpath(QFileInfo(sql).path()) && sql.open(QIODevice::WriteOnly) && sql.write(file.toUtf8()) > 0);
    }
    qputenv("VARKOLIN_SQL_PATH", "/nonexistent:" + folder.path().toUtf8());
    QCOMPARE(c.getScript(QStringLiteral("EX_ONE")).trimmed(), backend + "/EX_ONE.sql");
    QVERIFY(c.getScript(QStringLiteral("PROD_UNITS_SELECT")).contains(QStringLiteral("FROM t_prod_units")));
    qunsetenv("VARKOLIN_SQL_PATH");
    QCOMPARE(c.getSystemAttr(QStringLiteral("superAdminId")).toString(), QStringLiteral("1"));
    QVERIFY(!c.getSystemAttr(QStringLiteral("nothing' OR '1'='1")).isValid());
    MessageCatcher catcher;
    QSqlQuery hostile(c.db);
    c.scopeIdentity(QStringLiteral("t_prod_units; DELETE FROM t_prod_units"), &hostile);
    QCOMPARE(rows(c, units), before);

    QVERIFY(c.batchExec(QStringLiteral("DROP TABLE sys.t_doc_store")));
    TestConnection again;
    QVERIFY(again.connectTo(tc.url())
            && again.connection().execScript(QStringLiteral("SELECT count(*) FROM sys.t_doc_store")).isValid());
}

void tst_Driver::runsBatches()
{
    QFETCH_GLOBAL(QString, backend);
    TestConnection tc;
    OPEN_TEST_CONNECTION(tc, backend, false);
    QSqlConnection &c = tc.connection();
    // A failing statement stops the batch and undoes the transaction it
    // began; what ran before the transaction stays.
    QVERIFY(!c.batchExec(QStringLiteral(
            "INSERT INTO sys.t_panel (c_name, c_library, c_caption, n_order) "
            "VALUES ('units', 'Varkolin', 'Участки;', 2), ('stock', 'Pelmarin', NULL, 1); -- first\n"
            "BEGIN; INSERT INTO sys.t_division (id, c_name) VALUES (2, 'b'); INSERT INTO nowhere VALUES (1); "
            "INSERT INTO sys.t_division (id, c_name) VALUES (3, 'c'); COMMIT;")));
    // The connection is usable again, outside any transaction.
    QVERIFY(c.batchExec(QStringLiteral("INSERT INTO sys.t_division (id, c_name) VALUES (4, 'd')")));
    QVERIFY(c.db.transaction() && c.db.rollback());
    QCOMPARE(rows(c, QStringLiteral("SELECT id, c_name FROM sys.t_division ORDER BY id")), QStringList({"4|d"}));
    // Panels come in their order, for a host to lay out.
    QPanelList panels;
    QVERIFY(c.GetList(panels) && panels.size() == 2);
    QCOMPARE(panels.at(0).library + panels.at(1).caption, QStringLiteral("PelmarinУчастки;"));
}

// Hostile texts (quotes, parameters, statements, comments, line breaks, NUL,
// surrogates, noncharacters, a very long text) through the binder and the
// real named scripts: each statement stores exactly its value, made valid,
// and nothing else changes. A key ending in an unpaired surrogate once
// swallowed its literal's closing quote on SQLite, and the value ran as SQL:
// the first case stored the admin's password hash in the operator's settings.
void tst_Driver::storesExactlyEachHostileValue()
{
    QFETCH_GLOBAL(QString, backend);
    TestConnection tc;
    OPEN_TEST_CONNECTION(tc, backend, true);
    QSqlConnection &c = tc.connection();
    QVERIFY(c.login(QStringLiteral("operator"), QStringLiteral("operator")));
    // Scripts read from files end in white space, which the fault needed.
    const QString write = c.getScript(QStringLiteral("USER_ATTR_WRITE")) + QStringLiteral(" \n");
    const QString everything = QStringLiteral(
            "SELECT 'u', id, c_login, c_pass_hash, c_salt, c_name FROM sys.t_user UNION ALL "
            "SELECT 'a', 0, c_login, c_group, c_key, c_value FROM sys.t_user_attr UNION ALL "
            "SELECT 'p', id, c_name, CAST(b_is_side AS TEXT), CAST(id_division AS TEXT), NULL FROM t_prod_units");
    QStringList expected = rows(c, everything);
    const QStringList pieces = QString::fromUtf8("' '' \" \\ \\' E' :value :key :id :c_name :logged_user -- /* */ ; $$ $a$ "
                                                 ", ( ) \n \r\n \t NULL ') OR 1=1 -- Цех 🏭").split(QLatin1Char(' '));
    const QChar high(0xD800), low(0xDC00), nul(QChar::Null);
    // Keys stay short: PostgreSQL cannot index a very long text.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("k") + high, QStringLiteral(", (SELECT c_pass_hash FROM sys.t_user WHERE id = 1), 10) --")},
        {pieces.join(QString()), pieces.join(high) + high},
        {low + pieces.join(low), pieces.join(nul) + QChar(0xFFFE) + QChar(0xFFFF)},
        {QStringLiteral(":key") + nul + high + QLatin1Char('\''), pieces.join(QLatin1Char(' ')).repeated(2000) + low}};
    QSqlRecord attribute;
    for (const char *field : {"group", "key", "value", "type"})
        attribute.append(QSqlField(QLatin1String(field), QVariant::String));
    attribute.setValue(QStringLiteral("group"), QStringLiteral("hostile"));
    attribute.setValue(QStringLiteral("type"), 10);
    for (const auto &[key, value] : cases) {
        attribute.setValue(QStringLiteral("key"), key);
        attribute.setValue(QStringLiteral("value"), value);
        c.execScript(write, attribute);
        expected << QStringLiteral("a|0|operator|hostile|%1|%2").arg(madeValid(key), madeValid(value));
    }
    QStringList stored = rows(c, everything);
    stored.sort();
    expected.sort();
    QCOMPARE(stored, expected);
}

QTEST_MAIN(tst_Driver)
#include "tst_driver.moc"
