// Starts the real program as a person would, without a screen, and judges
// it by its exit status, its messages and the picture it leaves.

#include <QtTest>

#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

struct Run
{
    int exitCode = -1;
    bool finished = false;
    qint64 milliseconds = 0;
    QString out;
    QString err;
};

// How many colours a band of rows holds: a blank area has a handful.
int coloursIn(const QImage &image, int fromY, int toY)
{
    QSet<QRgb> colours;
    for (int y = fromY; y < toY; ++y) {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

} // namespace

class tst_Host : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void screenshotOfTheDemoDatabase();
    void relativeDatabaseAndAnotherUser();
    void showsAnOutsideUnit_data();
    void showsAnOutsideUnit();
    void refusesWithoutAPicture_data();
    void refusesWithoutAPicture();
    void carriesTheImagesTheLibraryNames_data();
    void carriesTheImagesTheLibraryNames();

private:
    Run start(const QStringList &arguments);
    QString demoUrl() const;
    QString shotPath() const;
    QString outsideUnit();
    bool makeFaultyDemo(const QStringList &fault);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_Host::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

QString tst_Host::demoUrl() const
{
    return QStringLiteral("sqlite:") + m_dir->filePath(QStringLiteral("demo.db"));
}

QString tst_Host::shotPath() const
{
    return m_dir->filePath(QStringLiteral("shot.png"));
}

Run tst_Host::start(const QStringList &arguments)
{
    QProcess process;
    // Nothing of the person running the tests is read or written.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir->filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("VARKOLIN_DATABASE_URL"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir->path());
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(VARKOLIN_HOST_FILE), arguments);
    Run run;
    run.finished = process.waitForFinished(60000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.milliseconds = clock.elapsed();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The second start finds the demo database made by the first and must
// neither make it again nor fill it twice.
void tst_Host::screenshotOfTheDemoDatabase()
{
    for (int round = 1; round <= 2; ++round) {
        QFile::remove(shotPath());
        const Run run = start({QStringLiteral("--database"), demoUrl(),
                               QStringLiteral("--screenshot"), shotPath()});
        QVERIFY2(run.finished, "the program did not finish within a minute");
        QVERIFY2(run.exitCode == 0, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(run.err)));
        QVERIFY(run.out.contains(shotPath()));

        QImage shot(shotPath());
        QVERIFY2(!shot.isNull(), "the screenshot is not a readable image");
        QVERIFY(qAbs(shot.width() - 1000) <= 100);
        QVERIFY(qAbs(shot.height() - 700) <= 100);
        // Between the toolbar and the status bar there is a list of units
        // with text in it, not an empty frame.
        const int colours = coloursIn(shot, shot.height() / 10, shot.height() * 85 / 100);
        QVERIFY2(colours > 50, qPrintable(QString::number(colours)));
    }
}

// A path on the command line is where the person stands, not where the
// driver would look.
void tst_Host::relativeDatabaseAndAnotherUser()
{
    const Run run = start({QStringLiteral("--database"), QStringLiteral("sqlite:relative.db"),
                           QStringLiteral("--user"), QStringLiteral("operator"),
                           QStringLiteral("--password"), QStringLiteral("operator"),
                           QStringLiteral("--screenshot"), QStringLiteral("shot.png")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("relative.db"))));
    QVERIFY(!QImage(shotPath()).isNull());
}

// The demo database is made by a first start; the unit is whatever it
// lists first among the outside companies.
QString tst_Host::outsideUnit()
{
    const Run made = start({QStringLiteral("--database"), demoUrl(),
                            QStringLiteral("--screenshot"), shotPath()});
    if (made.exitCode != 0)
        return QString();
    QFile::remove(shotPath());
    QString name;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outsideUnit"));
        db.setDatabaseName(m_dir->filePath(QStringLiteral("demo.db")));
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT c_name FROM t_prod_units WHERE b_is_side ORDER BY id"), db);
            if (query.next())
                name = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outsideUnit"));
    return name;
}

// The demo database, made by a first start, with the fault done to one of its files.
bool tst_Host::makeFaultyDemo(const QStringList &fault)
{
    if (start({QStringLiteral("--database"), demoUrl(), QStringLiteral("--screenshot"), shotPath()}).exitCode != 0)
        return false;
    QFile::remove(shotPath());
    const QString file = m_dir->filePath(fault.at(1));
    if (fault.at(0) == QLatin1String("damage")) {
        // The second page holds the first table of the file.
        QByteArray noise(4096, Qt::Uninitialized);
        QRandomGenerator(9).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        QFile damaged(file);
        return damaged.open(QIODevice::ReadWrite) && damaged.seek(4096) && damaged.write(noise) == noise.size();
    }
    bool dropped = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fault"));
        db.setDatabaseName(file);
        dropped = db.open();
        for (const QString &table : fault.mid(2))
            dropped = dropped && QSqlQuery(db).exec(QStringLiteral("DROP TABLE ") + table);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fault"));
    return dropped;
}

void tst_Host::showsAnOutsideUnit_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("dialog");

    QTest::newRow("editor") << QStringList() << false;
    QTest::newRow("product dialog") << QStringList{QStringLiteral("--show-products")} << true;
}

// The unit is one of those whose rows the list does not select by itself,
// so an editor that stayed hidden or showed another unit would be seen.
void tst_Host::showsAnOutsideUnit()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, dialog);

    const QString unit = outsideUnit();
    QVERIFY2(!unit.isEmpty(), "the demo database lists no outside unit");
    arguments << QStringLiteral("--database") << demoUrl() << QStringLiteral("--show-unit") << unit
              << QStringLiteral("--screenshot") << shotPath();
    const Run run = start(arguments);
    QVERIFY2(run.finished, "the program did not finish within a minute");
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(run.out.contains(shotPath()));

    const QImage shot(shotPath());
    QVERIFY2(!shot.isNull(), "the screenshot is not a readable image");
    if (dialog) {
        // The dialog, not the main window behind it: smaller, yet big
        // enough to hold its tree and buttons.
        QVERIFY2(shot.width() >= 400 && shot.width() < 1000, qPrintable(QString::number(shot.width())));
        QVERIFY2(shot.height() >= 300 && shot.height() < 700, qPrintable(QString::number(shot.height())));
        const int colours = coloursIn(shot, shot.height() / 10, shot.height() * 9 / 10);
        QVERIFY2(colours > 50, qPrintable(QString::number(colours)));
    } else {
        QVERIFY(qAbs(shot.width() - 1000) <= 100);
        QVERIFY(qAbs(shot.height() - 700) <= 100);
        // Under the short list of units stands the editor, not empty rows.
        const int colours = coloursIn(shot, shot.height() / 2, shot.height() * 9 / 10);
        QVERIFY2(colours > 50, qPrintable(QString::number(colours)));
    }
}

void tst_Host::refusesWithoutAPicture_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Done to the demo database first: "damage <file>" or "drop <file> <tables>".
    QTest::addColumn<QString>("fault");

    QTest::newRow("wrong password")
            << QStringList{QStringLiteral("--user"), QStringLiteral("admin"),
                           QStringLiteral("--password"), QStringLiteral("nope")}
            << 1 << QStringLiteral("Wrong login or password") << QString();
    QTest::newRow("unknown user")
            << QStringList{QStringLiteral("--user"), QStringLiteral("nobody")}
            << 1 << QStringLiteral("Wrong login or password") << QString();
    // Nothing listens on port 1: the refusal must come at once, and the
    // password must not reach the message.
    QTest::newRow("unreachable server")
            << QStringList{QStringLiteral("--database"), QStringLiteral("postgresql://u:secretpw@127.0.0.1:1/x"),
                           QStringLiteral("--user"), QStringLiteral("u"),
                           QStringLiteral("--password"), QStringLiteral("p")}
            << 1 << QStringLiteral("127.0.0.1") << QString();
    QTest::newRow("server without credentials")
            << QStringList{QStringLiteral("--database"), QStringLiteral("postgresql://u:secretpw@127.0.0.1:1/x")}
            << 1 << QStringLiteral("127.0.0.1") << QString();
    // Mistyped without "@": whether "secretpw" is a port or a password cannot be known.
    QTest::newRow("password without host")
            << QStringList{QStringLiteral("--database"), QStringLiteral("postgresql://u:secretpw/x")}
            << 1 << QStringLiteral("malformed") << QString();
    // Somebody's file: it is neither filled with the demo nor created unasked.
    QTest::newRow("existing file without tables")
            << QStringList{QStringLiteral("--database"), QStringLiteral("sqlite:@DIR@/empty.db")}
            << 1 << QStringLiteral("no Varkolin tables") << QString();
    QTest::newRow("wrong password, in Russian")
            << QStringList{QStringLiteral("--lang"), QStringLiteral("ru"), QStringLiteral("--user"), QStringLiteral("admin"),
                           QStringLiteral("--password"), QStringLiteral("nope")}
            << 1 << QStringLiteral("Неверное имя или пароль") << QString();
    QTest::newRow("unknown language")
            << QStringList{QStringLiteral("--lang"), QStringLiteral("de")}
            << 2 << QStringLiteral("--lang") << QString();
    QTest::newRow("unknown unit")
            << QStringList{QStringLiteral("--show-unit"), QStringLiteral("No such unit")}
            << 1 << QStringLiteral("No such unit") << QString();
    QTest::newRow("products without a unit")
            << QStringList{QStringLiteral("--show-products")}
            << 2 << QStringLiteral("--show-unit") << QString();
    QTest::newRow("missing module")
            << QStringList{QStringLiteral("--module"), QStringLiteral("/nonexistent/libModule.so")}
            << 1 << QStringLiteral("/nonexistent/libModule.so") << QString();
    QTest::newRow("missing driver")
            << QStringList{QStringLiteral("--driver"), QStringLiteral("/nonexistent/libDriver.so")}
            << 1 << QStringLiteral("/nonexistent/libDriver.so") << QString();
    QTest::newRow("empty database URL")
            << QStringList{QStringLiteral("--database"), QString()}
            << 2 << QStringLiteral("--database") << QString();
    // Each was once shown as a list without units, or as a wrong password.
    QTest::newRow("damaged main file") << QStringList() << 1 << "@DIR@/demo.db is damaged" << "damage demo.db";
    QTest::newRow("damaged sys file") << QStringList() << 1 << "@DIR@/demo.sys.db is damaged" << "damage demo.sys.db";
    QTest::newRow("no users table") << QStringList() << 1 << "missing: sys.t_user." << "drop demo.sys.db t_user";
    QTest::newRow("no rights, settings and panels tables")
            << QStringList() << 1 << "missing: sys.t_user_right, sys.t_user_attr, sys.t_panel."
            << "drop demo.sys.db t_user_right t_user_attr t_panel";
}

void tst_Host::refusesWithoutAPicture()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, fault);

    if (!fault.isEmpty())
        QVERIFY2(makeFaultyDemo(fault.split(QLatin1Char(' '))), qPrintable(fault));
    message.replace(QStringLiteral("@DIR@"), m_dir->path());

    if (!arguments.contains(QStringLiteral("--database")))
        arguments << QStringLiteral("--database") << demoUrl();
    // The program's own texts are English in English; by default it speaks Russian.
    if (!arguments.contains(QStringLiteral("--lang")))
        arguments << QStringLiteral("--lang") << QStringLiteral("en");
    arguments.replaceInStrings(QStringLiteral("@DIR@"), m_dir->path());
    QFile empty(m_dir->filePath(QStringLiteral("empty.db")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    arguments << QStringLiteral("--screenshot") << shotPath();
    const Run run = start(arguments);
    QVERIFY2(run.finished, "the program waited for something");
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QStringLiteral("secretpw")), qPrintable(run.err));
    QVERIFY(run.milliseconds < 20000);
    QVERIFY(!QFile::exists(shotPath()));
    QCOMPARE(QFileInfo(empty.fileName()).size(), qint64(0));
}

void tst_Host::carriesTheImagesTheLibraryNames_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"NEW", "EDIT", "DELETE", "CHECK"})
        QTest::newRow(name) << QStringLiteral(":/commonIcon/") + QLatin1String(name);
    for (const char *name : {"TYPE", "V_PRODUCT", "PRODMAIN", "VERSION", "search.png", "left.png",
                             "right.png", "filesave.png", "fileprint.png", "exportpdf.png",
                             "Preview.png", "save_to_base.png"})
        QTest::newRow(name) << QStringLiteral(":/Icons/") + QLatin1String(name);
}

// The library only names these images; a wrong name would leave a blank button.
void tst_Host::carriesTheImagesTheLibraryNames()
{
    QFETCH(QString, name);
    const QImage image(name);
    QVERIFY2(!image.isNull(), qPrintable(name));
    QVERIFY(image.width() >= 16 && image.width() <= 32);
    QCOMPARE(image.width(), image.height());
}

QTEST_GUILESS_MAIN(tst_Host)
#include "tst_host.moc"
