<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>DatabaseOpener</name>
    <message>
        <source>The database driver %1 does not exist.</source>
        <translation>Драйвер базы данных %1 не найден.</translation>
    </message>
    <message>
        <source>Cannot load the database driver %1:
%2</source>
        <translation>Не удалось загрузить драйвер базы данных %1:
%2</translation>
    </message>
    <message>
        <source>%1 is not a database driver of Varkolin: some of its functions are missing.</source>
        <translation>%1 не является драйвером базы данных Varkolin: в нём нет нужных функций.</translation>
    </message>
    <message>
        <source>Cannot open the database %1:
%2</source>
        <translation>Не удалось открыть базу данных %1:
%2</translation>
    </message>
    <message>
        <source>The database %1 has no Varkolin tables. Start Varkolin without --screenshot to create them.</source>
        <translation>В базе данных %1 нет таблиц Varkolin. Запустите Varkolin без --screenshot, чтобы создать их.</translation>
    </message>
    <message>
        <source>The database driver %1 cannot create the demo database.</source>
        <translation>Драйвер базы данных %1 не может создать демонстрационную базу.</translation>
    </message>
    <message>
        <source>Cannot create the demo database %1.</source>
        <translation>Не удалось создать демонстрационную базу %1.</translation>
    </message>
    <message>
        <source>The database %1 was not opened.</source>
        <translation>База данных %1 не открыта.</translation>
    </message>
    <message>
        <source>The database %1 has no users, and the demo data cannot be loaded into it.</source>
        <translation>В базе данных %1 нет пользователей, и демонстрационные данные загрузить в неё не удалось.</translation>
    </message>
    <message>
        <source>No database driver of Varkolin was found in %1.</source>
        <translation>В папке %1 не найден драйвер базы данных Varkolin.</translation>
    </message>
    <message>
        <source>Creating the demo database…</source>
        <translation>Создание демонстрационной базы…</translation>
    </message>
    <message>
        <source>Creating the tables…</source>
        <translation>Создание таблиц…</translation>
    </message>
    <message>
        <source>Connecting to %1…</source>
        <translation>Подключение к %1…</translation>
    </message>
    <message>
        <source>Loading the demo data…</source>
        <translation>Загрузка демонстрационных данных…</translation>
    </message>
</context>
<context>
    <name>HostApplication</name>
    <message>
        <source>Login cancelled.</source>
        <translation>Вход отменён.</translation>
    </message>
    <message>
        <source>--screenshot needs --user and --password for the database %1.</source>
        <translation>--screenshot требует --user и --password для базы данных %1.</translation>
    </message>
    <message>
        <source>Wrong login or password: user &quot;%1&quot; cannot log in to %2.</source>
        <translation>Неверное имя или пароль: пользователь «%1» не может войти в %2.</translation>
    </message>
    <message>
        <source>The module %1 did not create its window contents.</source>
        <translation>Модуль %1 не создал содержимое окна.</translation>
    </message>
    <message>
        <source>Varkolin</source>
        <translation>Varkolin</translation>
    </message>
</context>
<context>
    <name>HostOptions</name>
    <message>
        <source>Varkolin: the reference book of production sites.</source>
        <translation>Varkolin: справочник участков производства.</translation>
    </message>
    <message>
        <source>Database to open: sqlite:/path/file.db or postgresql://user:password@host:port/dbname. Default: the demo database in the user&apos;s data folder.</source>
        <translation>База данных: sqlite:/путь/файл.db или postgresql://пользователь:пароль@сервер:порт/база. По умолчанию — демонстрационная база в папке данных пользователя.</translation>
    </message>
    <message>
        <source>url</source>
        <translation>url</translation>
    </message>
    <message>
        <source>Login name to log in with.</source>
        <translation>Имя пользователя для входа.</translation>
    </message>
    <message>
        <source>name</source>
        <translation>имя</translation>
    </message>
    <message>
        <source>Password to log in with.</source>
        <translation>Пароль для входа.</translation>
    </message>
    <message>
        <source>text</source>
        <translation>текст</translation>
    </message>
    <message>
        <source>Language of the interface: ru or en.</source>
        <translation>Язык интерфейса: ru или en.</translation>
    </message>
    <message>
        <source>code</source>
        <translation>код</translation>
    </message>
    <message>
        <source>Append every SQL statement run to this file.</source>
        <translation>Дописывать каждый выполненный SQL-запрос в этот файл.</translation>
    </message>
    <message>
        <source>file</source>
        <translation>файл</translation>
    </message>
    <message>
        <source>Show database errors in message boxes.</source>
        <translation>Показывать ошибки базы данных в окнах сообщений.</translation>
    </message>
    <message>
        <source>Fetch inserted rows by identity instead of from the insert script.</source>
        <translation>Получать добавленные строки по идентификатору, а не из сценария вставки.</translation>
    </message>
    <message>
        <source>Module library to load.</source>
        <translation>Загружаемая библиотека модуля.</translation>
    </message>
    <message>
        <source>Save a picture of the main window to this PNG file and exit, without asking anything.</source>
        <translation>Сохранить снимок главного окна в этот PNG-файл и выйти, ничего не спрашивая.</translation>
    </message>
    <message>
        <source>Open the editor of the unit with this name once the list is loaded; with --screenshot the picture shows it.</source>
        <translation>Открыть редактор подразделения с этим названием после загрузки списка; с --screenshot снимок покажет его.</translation>
    </message>
    <message>
        <source>With --show-unit: open the dialog that adds a product to the unit; with --screenshot the picture is of that dialog.</source>
        <translation>С --show-unit: открыть диалог добавления изделия к подразделению; с --screenshot снимается этот диалог.</translation>
    </message>
    <message>
        <source>Unexpected argument: %1</source>
        <translation>Лишний аргумент: %1</translation>
    </message>
    <message>
        <source>--lang takes ru or en, not &quot;%1&quot;.</source>
        <translation>--lang принимает ru или en, а не «%1».</translation>
    </message>
    <message>
        <source>--screenshot needs a file name.</source>
        <translation>--screenshot требует имя файла.</translation>
    </message>
    <message>
        <source>--show-unit needs the name of a unit.</source>
        <translation>--show-unit требует название подразделения.</translation>
    </message>
    <message>
        <source>--show-products needs --show-unit: the products are added to a unit.</source>
        <translation>--show-products требует --show-unit: изделия добавляются к подразделению.</translation>
    </message>
    <message>
        <source>--database needs a database URL: sqlite:/path/file.db or postgresql://user:password@host:port/dbname.</source>
        <translation>--database требует адрес базы данных: sqlite:/путь/файл.db или postgresql://пользователь:пароль@сервер:порт/база.</translation>
    </message>
    <message>
        <source>Database driver library to load. Default: the first driver found in the drivers folder beside the Varkolin library.</source>
        <translation>Библиотека драйвера базы данных. По умолчанию: первый драйвер из папки драйверов рядом с библиотекой Varkolin.</translation>
    </message>
    <message>
        <source>Folder with newer versions of the libraries; a library found there with a higher version replaces the local one when loaded.</source>
        <translation>Папка с новыми версиями библиотек; библиотека с более высокой версией заменяет местную при загрузке.</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>папка</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>Log in to Varkolin</source>
        <translation>Вход в Varkolin</translation>
    </message>
    <message>
        <source>&amp;Login:</source>
        <translation>&amp;Пользователь:</translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation>&amp;Пароль:</translation>
    </message>
    <message>
        <source>Wrong login or password. Try again.</source>
        <translation>Неверное имя или пароль. Попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>Database: %1</source>
        <translation>База данных: %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Actions</source>
        <translation>Действия</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Load the list again from the database</source>
        <translation>Загрузить список из базы данных заново</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>User: %1  ·  Database: %2</source>
        <translation>Пользователь: %1  ·  База данных: %2</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Английский</translation>
    </message>
</context>
<context>
    <name>ModuleLibrary</name>
    <message>
        <source>The module library %1 does not exist.</source>
        <translation>Библиотека модуля %1 не найдена.</translation>
    </message>
    <message>
        <source>Cannot load the module %1:
%2</source>
        <translation>Не удалось загрузить модуль %1:
%2</translation>
    </message>
    <message>
        <source>The module %1 offers nothing to show.</source>
        <translation>Модулю %1 нечего показать.</translation>
    </message>
</context>
<context>
    <name>Screenshot</name>
    <message>
        <source>The window is gone; no screenshot was taken.</source>
        <translation>Окно закрыто; снимок не сделан.</translation>
    </message>
    <message>
        <source>Cannot save the screenshot to %1: %2</source>
        <translation>Не удалось сохранить снимок в %1: %2</translation>
    </message>
</context>
<context>
    <name>Showcase</name>
    <message>
        <source>The window has no list of units to look for &quot;%1&quot; in.</source>
        <translation>В окне нет списка подразделений для поиска «%1».</translation>
    </message>
    <message>
        <source>No unit is named &quot;%1&quot;.</source>
        <translation>Подразделения «%1» нет.</translation>
    </message>
    <message>
        <source>The editor of the unit &quot;%1&quot; did not open.</source>
        <translation>Редактор подразделения «%1» не открылся.</translation>
    </message>
    <message>
        <source>The unit editor offers no way to add products.</source>
        <translation>Редактор подразделения не позволяет добавлять изделия.</translation>
    </message>
    <message>
        <source>Products cannot be added to the unit &quot;%1&quot; now.</source>
        <translation>Сейчас к подразделению «%1» нельзя добавить изделия.</translation>
    </message>
    <message>
        <source>The product dialog did not open or fill within %1 seconds.</source>
        <translation>Диалог изделий не открылся или не заполнился за %1 с.</translation>
    </message>
</context>
<context>
    <name>UnitDocuments</name>
    <message>
        <source>Choose a unit in the list first.</source>
        <translation>Сначала выберите подразделение в списке.</translation>
    </message>
    <message>
        <source>The database driver has no script to store documents.</source>
        <translation>В драйвере базы данных нет сценария для сохранения документов.</translation>
    </message>
    <message>
        <source>Document not saved</source>
        <translation>Документ не сохранён</translation>
    </message>
    <message>
        <source>The document was not saved:
%1</source>
        <translation>Документ не сохранён:
%1</translation>
    </message>
    <message>
        <source>Unit card</source>
        <translation>Карточка подразделения</translation>
    </message>
    <message>
        <source>Documents of the current unit, made from the templates in the database</source>
        <translation>Документы текущего подразделения по шаблонам из базы данных</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Try --help for the options.</source>
        <translation>Параметры: --help.</translation>
    </message>
</context>
</TS>
