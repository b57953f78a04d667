<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR" sourcelanguage="en">
<context>
    <name>Tovel::AboutForm</name>
    <message>
        <location filename="../about_form.cpp" line="+150"/>
        <source>About Tovel</source>
        <translation>Tovel 정보</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tovel Janggi</source>
        <translation>Tovel 장기</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A Janggi client for Pellu-Corvantis</source>
        <translation>Pellu-Corvantis와 두는 장기 프로그램</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Overview</source>
        <translation>개요</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Credits</source>
        <translation>만든 이</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>Tovel::GameOverForm</name>
    <message>
        <location filename="../game_over_form.cpp" line="+112"/>
        <source>Game Over</source>
        <translation>대국 종료</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Draw</source>
        <translation>무승부</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OK</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>Tovel::MakeSetupForm</name>
    <message>
        <location filename="../make_setup_form.cpp" line="+389"/>
        <source>Make Setup</source>
        <translation>판 만들기</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Next turn is</source>
        <translation>다음 차례</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Save FEN</source>
        <translation>FEN 저장(&amp;S)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Load FEN</source>
        <translation>FEN 열기(&amp;L)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Clear</source>
        <translation>비우기(&amp;C)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Rotate</source>
        <translation>돌리기(&amp;R)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>FEN :</source>
        <translation>FEN :</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <location line="+123"/>
        <source>Save Janggi FEN as</source>
        <translation>장기 FEN 저장</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Open Janggi FEN file</source>
        <translation>장기 FEN 파일 열기</translation>
    </message>
</context>
<context>
    <name>Tovel::SelectGibForm</name>
    <message>
        <location filename="../select_gib_form.cpp" line="+66"/>
        <source>Select a game</source>
        <translation>대국 선택</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No</source>
        <translation>번호</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Cho</source>
        <translation>초</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Han</source>
        <translation>한</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>ChoSetup</source>
        <translation>초 상차림</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>HanSetup</source>
        <translation>한 상차림</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Time</source>
        <translation>시간</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Moves</source>
        <translation>수</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Result</source>
        <translation>결과</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Date</source>
        <translation>날짜</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Event</source>
        <translation>대회</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>Tovel::SelectSetupForm</name>
    <message>
        <location filename="../select_setup_form.cpp" line="+365"/>
        <source>Select Setup</source>
        <translation>상차림 선택</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Play Cho</source>
        <translation>초로 두기</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Play Han</source>
        <translation>한으로 두기</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Play Bakbo</source>
        <translation>박보 풀기</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>Tovel::SettingsForm</name>
    <message>
        <location filename="../settings_form.cpp" line="+369"/>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Defaults</source>
        <translation>기본값</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Board</source>
        <translation>장기판</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+16"/>
        <source>Piece Set</source>
        <translation>장기알</translation>
    </message>
    <message>
        <location line="-15"/>
        <source>Others</source>
        <translation>기타</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Player</source>
        <translation>대국자</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Name</source>
        <translation>이름</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Janggi Rule Default</source>
        <translation>기본 장기 규칙</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Janggi rule</source>
        <translation>장기 규칙</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Timer</source>
        <translation>제한 시간</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Corvantis Default</source>
        <translation>Corvantis 기본값</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Memory</source>
        <translation>메모리</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>CPU cores</source>
        <translation>CPU 코어</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Search depth</source>
        <translation>탐색 깊이</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Board Image</source>
        <translation>장기판 그림</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Board Size</source>
        <translation>장기판 크기</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>125%</source>
        <translation>125%</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>150%</source>
        <translation>150%</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>200%</source>
        <translation>200%</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Sound</source>
        <translation>소리</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Auto Rotate</source>
        <translation>자동으로 판 돌리기</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>Tovel::SetupChoicesPanel</name>
    <message>
        <location filename="../select_setup_form.cpp" line="-235"/>
        <source>Janggi rule</source>
        <translation>장기 규칙</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Timer</source>
        <translation>제한 시간</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Memory</source>
        <translation>메모리</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Search depth</source>
        <translation>탐색 깊이</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>You will play</source>
        <translation>내가 둘 편</translation>
    </message>
</context>
<context>
    <name>Tovel::SplashForm</name>
    <message>
        <location filename="../splash_form.cpp" line="+125"/>
        <location line="+1"/>
        <source>Tovel Janggi</source>
        <translation>Tovel 장기</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A Janggi client for Pellu-Corvantis</source>
        <translation>Pellu-Corvantis와 두는 장기 프로그램</translation>
    </message>
</context>
<context>
    <name>uabout</name>
    <message>
        <location filename="../about_form.cpp" line="+19"/>
        <source>Build date: %1</source>
        <translation>빌드 날짜: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tovel Janggi is a free Janggi (Korean chess) program for playing and analysing games with the engine &quot;Pellu-Corvantis&quot;.

Features
- Click or drag pieces to move
- Move recommendations and capture warnings from a helper engine
- Save, load and replay PGN games with an evaluation graph
- Board editing
- Several Janggi rules

Requirements
- Linux on an x86-64 processor
- A processor with BMI2/AVX2 for the engine build that carries the network

Rules
- Point-based or decisive play, with or without bigjang
- Move legality and results follow the engine</source>
        <translation>Tovel 장기는 엔진 &quot;Pellu-Corvantis&quot;와 장기를 두고 대국을 분석하는 무료 장기 프로그램입니다.

기능
- 장기알을 눌러서 또는 끌어서 두기
- 도우미 엔진의 수 추천과 잡힘 경고
- PGN 기보 저장, 열기, 형세 그래프와 함께 다시 보기
- 판 편집
- 여러 가지 장기 규칙

필요 사항
- x86-64 프로세서의 Linux
- 신경망을 담은 엔진 빌드에는 BMI2/AVX2 프로세서

규칙
- 점수제 또는 외통 승부, 빅장 있음 또는 없음
- 수의 적법성과 승패는 엔진이 판정</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Engine
Pellu-Corvantis, by the Corvantis developers

Piece artwork
Piece sheets drawn for Tovel by its developers, with freely licensed CJK fonts

Boards and pieces
Board pictures and piece sets made for Tovel by its developers</source>
        <translation>엔진
Pellu-Corvantis, Corvantis 개발자들

장기알 그림
Tovel 개발자들이 자유 라이선스 CJK 글꼴로 그린 장기알

판과 장기알
Tovel 개발자들이 만든 판 그림과 장기알 세트</translation>
    </message>
</context>
<context>
    <name>ucommon</name>
    <message>
        <location filename="../common.cpp" line="+304"/>
        <source>Rule : janggicasual = bigjang ignored</source>
        <translation>규칙 : janggicasual = 빅장 없음</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Rule : janggitraditional = bigjang allowed</source>
        <translation>규칙 : janggitraditional = 빅장 있음</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Rule : janggimodern = bigjang ignored, piece counting</source>
        <translation>규칙 : janggimodern = 빅장 없음, 점수 계산</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Rule : janggi = bigjang allowed, piece counting</source>
        <translation>규칙 : janggi = 빅장 있음, 점수 계산</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Rule : unknown = assumed to be janggicasual</source>
        <translation>규칙 : 알 수 없음 = janggicasual로 봄</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../game_over_form.cpp" line="-44"/>
        <source>Cho won</source>
        <translation>초 승</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../game_over_form.cpp" line="+1"/>
        <source>Han won</source>
        <translation>한 승</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../game_over_form.cpp" line="+1"/>
        <source>Draw</source>
        <translation>무승부</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Unfinished</source>
        <translation>미완료</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="+158"/>
        <source>Janggi PGN files (*.pgn)|*.pgn|All files (*.*)|*.*</source>
        <translation>장기 PGN 기보 (*.pgn)|*.pgn|모든 파일 (*.*)|*.*</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>All Janggi files (*.pgn;*.gib)|*.pgn;*.gib|Tovel PGN files (*.pgn)|*.pgn|Vebra GIB files (*.gib)|*.gib|All files (*.*)|*.*</source>
        <translation>모든 장기 기보 (*.pgn;*.gib)|*.pgn;*.gib|Tovel PGN 기보 (*.pgn)|*.pgn|Vebra GIB 기보 (*.gib)|*.gib|모든 파일 (*.*)|*.*</translation>
    </message>
    <message>
        <location line="+415"/>
        <location filename="../settings_form.cpp" line="-235"/>
        <source>janggicasual = decisive play, without bigjang<byte value="xd"/>
janggitraditional = decisive play, with bigjang<byte value="xd"/>
janggimodern = point-based play, without bigjang<byte value="xd"/>
janggi = point-based play, with bigjang</source>
        <translation>janggicasual = 외통 승부, 빅장 없음<byte value="xd"/>
janggitraditional = 외통 승부, 빅장 있음<byte value="xd"/>
janggimodern = 점수제, 빅장 없음<byte value="xd"/>
janggi = 점수제, 빅장 있음</translation>
    </message>
    <message>
        <location filename="../main_game.cpp" line="+545"/>
        <source>The game is unfinished.</source>
        <translation>대국이 아직 끝나지 않았습니다.</translation>
    </message>
    <message>
        <location filename="../make_setup_form.cpp" line="-68"/>
        <source>Janggi FEN files (*.fen)|*.fen</source>
        <translation>장기 FEN 파일 (*.fen)|*.fen</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="+8"/>
        <source>Max %1 cores</source>
        <translation>최대 %1코어</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 min</source>
        <translation>%1분</translation>
    </message>
    <message>
        <location filename="../settings.cpp" line="+197"/>
        <source>Name is too short (minimum 2 characters).</source>
        <translation>이름이 너무 짧습니다 (최소 2자).</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="+235"/>
        <source>On</source>
        <translation>켬</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Off</source>
        <translation>끔</translation>
    </message>
    <message>
        <location filename="../setups.cpp" line="+133"/>
        <source>Bakbo Janggi %.2d</source>
        <translation>박보 장기 %.2d</translation>
    </message>
    <message>
        <location filename="../main_game.cpp" line="-189"/>
        <source>Cached move: %1</source>
        <translation>저장된 수: %1</translation>
    </message>
</context>
<context>
    <name>uconnect</name>
    <message>
        <location filename="../connect.cpp" line="+24"/>
        <source>The engine process exited.</source>
        <translation>엔진 프로세스가 끝났습니다.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The engine readiness check timed out (10 seconds).</source>
        <translation>엔진 준비 확인 시간이 지났습니다 (10초).</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The engine request timed out (5 seconds).</source>
        <translation>엔진 요청 시간이 지났습니다 (5초).</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>An engine response line exceeded the length limit.</source>
        <translation>엔진 응답 줄이 길이 제한을 넘었습니다.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Could not send the engine readiness check.</source>
        <translation>엔진 준비 확인을 보내지 못했습니다.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>A new engine request was sent before the previous request completed.</source>
        <translation>이전 엔진 요청이 끝나기 전에 새 요청을 보냈습니다.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Could not send the engine request confirmation.</source>
        <translation>엔진 요청 확인을 보내지 못했습니다.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>An engine process is already running.</source>
        <translation>엔진 프로세스가 이미 실행 중입니다.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The engine program %1 was not found.</source>
        <translation>엔진 프로그램 %1을(를) 찾지 못했습니다.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The engine program %1 is not executable.</source>
        <translation>엔진 프로그램 %1을(를) 실행할 수 없습니다.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The engine program %1 could not be started: %2</source>
        <translation>엔진 프로그램 %1을(를) 시작하지 못했습니다: %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The engine program %1 could not enter its folder: %2</source>
        <translation>엔진 프로그램 %1이(가) 자기 폴더로 들어가지 못했습니다: %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The engine program %1 exited at once (exit status %2).</source>
        <translation>엔진 프로그램 %1이(가) 바로 끝났습니다 (종료 상태 %2).</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The engine program %1 ended at once (signal %2).</source>
        <translation>엔진 프로그램 %1이(가) 바로 종료되었습니다 (시그널 %2).</translation>
    </message>
    <message>
        <location filename="../helper_engine.cpp" line="+14"/>
        <source>The helper Pellu response timed out.</source>
        <translation>도우미 Pellu의 응답 시간이 지났습니다.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Could not send a command to helper Pellu.</source>
        <translation>도우미 Pellu에 명령을 보내지 못했습니다.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Helper Pellu produced too much output.</source>
        <translation>도우미 Pellu의 출력이 너무 많습니다.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The helper Pellu process exited.</source>
        <translation>도우미 Pellu 프로세스가 끝났습니다.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Helper Pellu position validation failed: </source>
        <translation>도우미 Pellu 국면 확인 실패: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Could not start helper Pellu.</source>
        <translation>도우미 Pellu를 시작하지 못했습니다.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Could not set the helper Pellu process priority.</source>
        <translation>도우미 Pellu 프로세스의 우선순위를 정하지 못했습니다.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The helper Pellu Janggi rule is invalid.</source>
        <translation>도우미 Pellu의 장기 규칙이 잘못되었습니다.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The helper Pellu starting FEN is invalid.</source>
        <translation>도우미 Pellu의 시작 FEN이 잘못되었습니다.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The helper Pellu move history is invalid.</source>
        <translation>도우미 Pellu의 수순이 잘못되었습니다.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The helper Pellu position does not match the board.</source>
        <translation>도우미 Pellu의 국면이 장기판과 다릅니다.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The helper Pellu source square is invalid.</source>
        <translation>도우미 Pellu의 출발 칸이 잘못되었습니다.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Helper Pellu returned too many target squares.</source>
        <translation>도우미 Pellu가 도착 칸을 너무 많이 돌려주었습니다.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The helper Pellu candidate move is invalid.</source>
        <translation>도우미 Pellu의 후보 수가 잘못되었습니다.</translation>
    </message>
    <message>
        <location filename="../main_game.cpp" line="-289"/>
        <source>%1 was not found.</source>
        <translation>%1을(를) 찾지 못했습니다.</translation>
    </message>
    <message>
        <source>The engine has not read its input for %1 seconds.</source>
        <translation>엔진이 %1초 동안 입력을 읽지 않았습니다.</translation>
    </message>
    <message>
        <source>The engine left more than 4 MiB of its input unread.</source>
        <translation>엔진이 4 MiB가 넘는 입력을 읽지 않고 두었습니다.</translation>
    </message>
    <message>
        <source>The engine closed its input.</source>
        <translation>엔진이 입력을 닫았습니다.</translation>
    </message>
    <message>
        <source>The engine closed its output.</source>
        <translation>엔진이 출력을 닫았습니다.</translation>
    </message>
</context>
<context>
    <name>uevalgraph</name>
    <message>
        <location filename="../eval_graph_form.cpp" line="+111"/>
        <source>%1. %2 %3</source>
        <translation>%1. %2 %3</translation>
    </message>
    <message>
        <location line="+243"/>
        <source>+ Cho / - Han</source>
        <translation>+ 초 / - 한</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>+ mover / - opponent</source>
        <translation>+ 둔 편 / - 상대</translation>
    </message>
    <message>
        <location line="-15"/>
        <source>Blue: Cho</source>
        <translation>파랑: 초</translation>
    </message>
    <message>
        <location line="-228"/>
        <location line="+4"/>
        <source>Cho</source>
        <translation>초</translation>
    </message>
    <message>
        <location line="+221"/>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Engine evaluation (100 cp = 1.00), not material points. M: mate distance. Values beyond +/-75 are clipped.</source>
        <translation>엔진 형세 평가(100 cp = 1.00)이며 기물 점수가 아닙니다. M: 외통까지 수. +/-75를 넘는 값은 잘립니다.</translation>
    </message>
    <message>
        <location line="-244"/>
        <source>Evaluation (%1): %2 / depth %3</source>
        <translation>평가 (%1): %2 / 깊이 %3</translation>
    </message>
    <message>
        <location line="+235"/>
        <source>Evaluation Graph</source>
        <translation>형세 그래프</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Evaluation graph - Cho perspective</source>
        <translation>형세 그래프 - 초 기준</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>Evaluation graph - moving side perspective</source>
        <translation>형세 그래프 - 둔 편 기준</translation>
    </message>
    <message>
        <location line="-10"/>
        <source>Green: selected</source>
        <translation>초록: 선택</translation>
    </message>
    <message>
        <location line="-230"/>
        <source>Han</source>
        <translation>한</translation>
    </message>
    <message>
        <location line="+226"/>
        <source>Invert Y axis</source>
        <translation>Y축 뒤집기</translation>
    </message>
    <message>
        <location line="-219"/>
        <source>Legacy record: search before the move</source>
        <translation>옛 기보: 수를 두기 전의 탐색</translation>
    </message>
    <message>
        <location line="+238"/>
        <source>Missing evaluations omitted; hover over a bar for details.</source>
        <translation>평가가 없는 수는 뺐습니다. 막대 위에 마우스를 올리면 자세히 보입니다.</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Move number</source>
        <translation>수 번호</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>Moving side</source>
        <translation>둔 편 기준</translation>
    </message>
    <message>
        <location line="-217"/>
        <source>Moving side: %1</source>
        <translation>둔 편: %1</translation>
    </message>
    <message>
        <location line="-9"/>
        <source>No evaluation</source>
        <translation>평가 없음</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Position after this move</source>
        <translation>이 수를 둔 뒤의 국면</translation>
    </message>
    <message>
        <location line="+222"/>
        <source>Red: Han</source>
        <translation>빨강: 한</translation>
    </message>
    <message>
        <location line="-290"/>
        <source>Source: cached reply</source>
        <translation>출처: 저장된 응수</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Source: helper position search</source>
        <translation>출처: 도우미 국면 탐색</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>Source: helper recommendation</source>
        <translation>출처: 도우미 추천</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Source: main engine reply search</source>
        <translation>출처: 주 엔진 응수 탐색</translation>
    </message>
    <message>
        <location line="+67"/>
        <source>moving side</source>
        <translation>둔 편</translation>
    </message>
    <message>
        <location line="-5"/>
        <source>pass</source>
        <translation>한 수 쉼</translation>
    </message>
</context>
<context>
    <name>umain</name>
    <message>
        <location filename="../best_move_cache.cpp" line="+165"/>
        <source>! SQLite cache disabled: </source>
        <translation>! SQLite 캐시 꺼짐: </translation>
    </message>
    <message>
        <location line="+6"/>
        <source>! SQLite cache busy, skipped: </source>
        <translation>! SQLite 캐시 사용 중, 건너뜀: </translation>
    </message>
    <message>
        <location line="+33"/>
        <source>The database integrity check failed.</source>
        <translation>데이터베이스 무결성 검사에 실패했습니다.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The bestmoves table is missing.</source>
        <translation>bestmoves 표가 없습니다.</translation>
    </message>
    <message>
        <source>The cache database holds triggers or views.</source>
        <translation>캐시 데이터베이스에 트리거나 뷰가 들어 있습니다.</translation>
    </message>
    <message>
        <location line="+23"/>
        <location line="+21"/>
        <source>A unique index covering all pos rows is missing.</source>
        <translation>모든 pos 행을 덮는 고유 색인이 없습니다.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The bundled cache database is missing.</source>
        <translation>함께 배포된 캐시 데이터베이스가 없습니다.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Could not generate a temporary cache filename.</source>
        <translation>임시 캐시 파일 이름을 만들지 못했습니다.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The temporary cache filename is already in use.</source>
        <translation>임시 캐시 파일 이름이 이미 쓰이고 있습니다.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Could not copy the cache database.</source>
        <translation>캐시 데이터베이스를 복사하지 못했습니다.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Could not install the validated cache database.</source>
        <translation>확인된 캐시 데이터베이스를 설치하지 못했습니다.</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>Could not create the cache folder.</source>
        <translation>캐시 폴더를 만들지 못했습니다.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The cache file path points to a folder.</source>
        <translation>캐시 파일 경로가 폴더를 가리킵니다.</translation>
    </message>
    <message>
        <source>The cache file is not a regular file.</source>
        <translation>캐시 파일이 일반 파일이 아닙니다.</translation>
    </message>
    <message>
        <source>The settings file &quot;%1&quot; could not be read (%2). The defaults are used.</source>
        <translation>설정 파일 &quot;%1&quot;을(를) 읽을 수 없습니다(%2). 기본 설정을 사용합니다.</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>The broken cache database could not be moved aside.</source>
        <translation>손상된 캐시 데이터베이스를 옮겨 두지 못했습니다.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>! The broken cache database was moved to %1 (%2).</source>
        <translation>! 손상된 캐시 데이터베이스를 %1(으)로 옮겼습니다 (%2).</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Cache lookup: </source>
        <translation>캐시 조회: </translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+74"/>
        <source>The cache database connection is closed.</source>
        <translation>캐시 데이터베이스 연결이 닫혀 있습니다.</translation>
    </message>
    <message>
        <location line="-49"/>
        <source>The cached depth, score, or move is invalid.</source>
        <translation>저장된 깊이, 점수 또는 수가 잘못되었습니다.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The cached move coordinates are invalid.</source>
        <translation>저장된 수의 좌표가 잘못되었습니다.</translation>
    </message>
    <message>
        <location line="+44"/>
        <location line="+4"/>
        <source>Cache write</source>
        <translation>캐시 쓰기</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cache insert</source>
        <translation>캐시 추가</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cache update</source>
        <translation>캐시 갱신</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cache commit</source>
        <translation>캐시 확정</translation>
    </message>
    <message>
        <location filename="../helper_side.cpp" line="+14"/>
        <source>Recommendation: %1 %2 / depth %3</source>
        <translation>추천 수: %1 %2 / 깊이 %3</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>! Helper Pellu stopped: </source>
        <translation>! 도우미 Pellu 멈춤: </translation>
    </message>
    <message>
        <location filename="../main.cpp" line="+18"/>
        <location filename="../main_form.cpp" line="-442"/>
        <location line="+2"/>
        <location line="+7"/>
        <location line="+432"/>
        <location filename="../make_setup_form.cpp" line="-151"/>
        <location filename="../select_setup_form.cpp" line="+117"/>
        <location filename="../settings_form.cpp" line="-178"/>
        <source>Tovel Janggi</source>
        <translation>Tovel 장기</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="-423"/>
        <source>Save game as</source>
        <translation>기보 다른 이름으로 저장</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Load Janggi PGN file</source>
        <translation>장기 기보 열기</translation>
    </message>
    <message>
        <location line="+328"/>
        <source>&amp;File</source>
        <translation>파일(&amp;F)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Settings</source>
        <translation>설정(&amp;S)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Language: 한국어 / English</source>
        <translation>언어(&amp;L): 한국어 / English</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Quit</source>
        <translation>끝내기(&amp;Q)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Game</source>
        <translation>대국(&amp;G)</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+19"/>
        <source>&amp;New Game</source>
        <translation>새 대국(&amp;N)</translation>
    </message>
    <message>
        <location line="-18"/>
        <location line="+19"/>
        <source>&amp;Edit Setup</source>
        <translation>배치 편집(&amp;E)</translation>
    </message>
    <message>
        <location line="-18"/>
        <location line="+19"/>
        <source>&amp;Begin</source>
        <translation>대국 시작(&amp;B)</translation>
    </message>
    <message>
        <location line="-18"/>
        <source>&amp;Analysis Mode</source>
        <translation>분석 모드(&amp;A)</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+19"/>
        <source>&amp;Pass</source>
        <translation>한 수 쉬기(&amp;P)</translation>
    </message>
    <message>
        <location line="-18"/>
        <location line="+17"/>
        <source>&amp;Reset Game</source>
        <translation>대국 초기화(&amp;R)</translation>
    </message>
    <message>
        <location line="-16"/>
        <source>Prev Move</source>
        <translation>이전 수</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Next Move</source>
        <translation>다음 수</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Back &amp;Here</source>
        <translation>여기까지 무르기(&amp;H)</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+18"/>
        <source>&amp;Move Now</source>
        <translation>지금 두기(&amp;M)</translation>
    </message>
    <message>
        <location line="-17"/>
        <location line="+18"/>
        <source>&amp;Switch Players</source>
        <translation>편 바꾸기(&amp;S)</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>&amp;PGN</source>
        <translation>기보(&amp;P)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Save PGN</source>
        <translation>기보 저장(&amp;S)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Load PGN</source>
        <translation>기보 열기(&amp;L)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;View</source>
        <translation>보기(&amp;V)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Eval Graph</source>
        <translation>형세 그래프(&amp;E)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Rotate 180°</source>
        <translation>판 180° 돌리기</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Help</source>
        <translation>도움말(&amp;H)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;About</source>
        <translation>정보(&amp;A)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Back</source>
        <translation>무르기</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&lt;&lt; First</source>
        <translation>&lt;&lt; 처음</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&lt; Prev</source>
        <translation>&lt; 이전</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Next &gt;</source>
        <translation>다음 &gt;</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Last &gt;&gt;</source>
        <translation>마지막 &gt;&gt;</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tovel PGN Replay</source>
        <translation>Tovel 기보 다시 보기</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Send</source>
        <translation>보내기</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Auto</source>
        <translation>자동</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Game</source>
        <translation>대국</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Protocol</source>
        <translation>통신 기록</translation>
    </message>
    <message>
        <location line="+43"/>
        <location filename="../main_game.cpp" line="+187"/>
        <source>Tovel Janggi for &quot;%1&quot;</source>
        <translation>Tovel 장기 - &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+574"/>
        <location filename="../select_setup_form.cpp" line="-160"/>
        <source>Cho</source>
        <translation>초</translation>
    </message>
    <message>
        <location line="-572"/>
        <location line="+252"/>
        <source>Janggi Vebra Replay</source>
        <translation>장기 Vebra 기보 다시 보기</translation>
    </message>
    <message>
        <location line="-198"/>
        <source>Cho to move</source>
        <translation>초 차례</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cho is thinking ...</source>
        <translation>초가 생각 중 ...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Han is thinking ...</source>
        <translation>한이 생각 중 ...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Han to move</source>
        <translation>한 차례</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Click [Begin] to play</source>
        <translation>[대국 시작]을 누르세요</translation>
    </message>
    <message>
        <location line="+194"/>
        <source>Tovel PGN replay mode</source>
        <translation>Tovel 기보 다시 보기 모드</translation>
    </message>
    <message>
        <location line="+90"/>
        <source>Your score is lower than your opponent&apos;s. Pass anyway?</source>
        <translation>점수가 상대보다 낮습니다. 그래도 한 수 쉬시겠습니까?</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Do you really want to reset this game?</source>
        <translation>이 대국을 정말 초기화하시겠습니까?</translation>
    </message>
    <message>
        <location line="+232"/>
        <source>No translation for %1 in the languages folder.</source>
        <translation>languages 폴더에 %1 번역이 없습니다.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Are you sure you want to quit?</source>
        <translation>정말 끝내시겠습니까?</translation>
    </message>
    <message>
        <source>Discard the current game?</source>
        <translation>지금 대국을 버리시겠습니까?</translation>
    </message>
    <message>
        <location filename="../main_game.cpp" line="-176"/>
        <location line="+216"/>
        <source>Engine not connected</source>
        <translation>엔진이 연결되지 않음</translation>
    </message>
    <message>
        <location line="-190"/>
        <source>! Direct cores commands are blocked. Change CPU cores in the new game settings.</source>
        <translation>! cores 명령은 직접 보낼 수 없습니다. CPU 코어는 새 대국 설정에서 바꾸세요.</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+2"/>
        <source>The engine command or FEN is invalid.</source>
        <translation>엔진 명령이나 FEN이 잘못되었습니다.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Could not set the intermediate engine position.</source>
        <translation>엔진의 중간 국면을 설정하지 못했습니다.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Could not send the engine command.</source>
        <translation>엔진 명령을 보내지 못했습니다.</translation>
    </message>
    <message>
        <location line="+83"/>
        <source>A number of the thinking line is out of range.</source>
        <translation>생각 줄의 숫자가 범위를 벗어났습니다.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Move ignored: the engine was not asked to move.</source>
        <translation>수를 무시함: 엔진에 수를 요청하지 않았습니다.</translation>
    </message>
    <message>
        <location line="+198"/>
        <source>The cached move was refused; the engine searches its reply.</source>
        <translation>저장된 수가 거부되어 엔진이 응수를 탐색합니다.</translation>
    </message>
    <message>
        <location line="+32"/>
        <location line="+32"/>
        <location line="+78"/>
        <source>The game record is full (1000 plies)</source>
        <translation>기보가 가득 찼습니다 (1000수)</translation>
    </message>
    <message>
        <location line="-93"/>
        <source>Han passed...</source>
        <translation>한이 한 수 쉬었습니다...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cho passed...</source>
        <translation>초가 한 수 쉬었습니다...</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Cho wins on points after successive pass moves</source>
        <translation>연속 한 수 쉬기로 점수 계산: 초 승</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Han wins on points after successive pass moves</source>
        <translation>연속 한 수 쉬기로 점수 계산: 한 승</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Draw by successive pass moves</source>
        <translation>연속 한 수 쉬기로 무승부</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Draw by Bigjang or by Repetition</source>
        <translation>빅장 또는 반복수로 무승부</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Engine wins</source>
        <translation>엔진 승</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Game Over</source>
        <translation>대국 종료</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="-393"/>
        <location filename="../make_setup_form.cpp" line="+204"/>
        <source>Failed to create save directory</source>
        <translation>저장 폴더를 만들지 못했습니다</translation>
    </message>
    <message>
        <location filename="../select_setup_form.cpp" line="+1"/>
        <source>Han</source>
        <translation>한</translation>
    </message>
    <message>
        <location line="+354"/>
        <source>No setup selected</source>
        <translation>선택한 상차림이 없습니다</translation>
    </message>
    <message>
        <location filename="../gib_file.cpp" line="+283"/>
        <source>&quot;%1&quot; is not a GIB file: its text is not code page 949 (byte %2).</source>
        <translation>&quot;%1&quot;은(는) GIB 파일이 아닙니다: 내용이 코드 페이지 949가 아닙니다 (바이트 %2).</translation>
    </message>
    <message>
        <location filename="../main_form.cpp" line="-11"/>
        <source>%1 saved.</source>
        <translation>%1 저장했습니다.</translation>
    </message>
    <message>
        <location filename="../gib_file.cpp" line="-4"/>
        <source>Code page 949 text cannot be read on this system.</source>
        <translation>이 시스템에서는 코드 페이지 949 글을 읽을 수 없습니다.</translation>
    </message>
    <message>
        <location line="-49"/>
        <source>Error : not all %1 moves are read.</source>
        <translation>오류 : %1수를 다 읽지 못했습니다.</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>Error : the move count &quot;%1&quot; is not a number.</source>
        <translation>오류 : 수 개수 &quot;%1&quot;이(가) 숫자가 아닙니다.</translation>
    </message>
    <message>
        <location filename="../pgn_file.cpp" line="+232"/>
        <source>Loading done.</source>
        <translation>불러오기 완료.</translation>
    </message>
    <message>
        <location line="-6"/>
        <source>Loading failure due to an illegal move #%1 %2.</source>
        <translation>불러오기 실패: %1번째 수 %2이(가) 규칙에 어긋납니다.</translation>
    </message>
    <message>
        <location filename="../gib_file.cpp" line="-9"/>
        <location line="+14"/>
        <location line="+14"/>
        <location filename="../pgn_file.cpp" line="-13"/>
        <location line="+46"/>
        <location line="+22"/>
        <location line="+5"/>
        <source>Loading failure.</source>
        <translation>불러오기 실패.</translation>
    </message>
    <message>
        <location line="-40"/>
        <source>Loading failure: the game has no result tag.</source>
        <translation>불러오기 실패: 대국에 결과 태그가 없습니다.</translation>
    </message>
    <message>
        <location line="+39"/>
        <location filename="../pgn_file.cpp" line="-46"/>
        <source>Loading...</source>
        <translation>불러오는 중...</translation>
    </message>
    <message>
        <location filename="../main_game.cpp" line="-17"/>
        <source>Mate in %1 moves</source>
        <translation>%1수 만에 외통</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Mated in %1 moves</source>
        <translation>%1수 만에 외통 당함</translation>
    </message>
    <message>
        <location filename="../pgn_file.cpp" line="-21"/>
        <source>Reading %1 moves</source>
        <translation>%1수 읽는 중</translation>
    </message>
    <message>
        <location filename="../main_game.cpp" line="-106"/>
        <source>The engine refused the move %1; play another move.</source>
        <translation>엔진이 %1 수를 받아들이지 않았습니다. 다른 수를 두세요.</translation>
    </message>
    <message>
        <location filename="../gib_file.cpp" line="-10"/>
        <location filename="../pgn_file.cpp" line="+76"/>
        <source>The first passmove is ignored</source>
        <translation>첫 한 수 쉬기는 무시합니다</translation>
    </message>
    <message>
        <location line="+31"/>
        <location filename="../pgn_file.cpp" line="+14"/>
        <source>Unable to open file &quot;%1&quot;: %2</source>
        <translation>파일 &quot;%1&quot;을(를) 열 수 없습니다: %2</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>일반 파일이 아닙니다</translation>
    </message>
    <message>
        <source>Shown up to line %1 of %2 only.</source>
        <translation>전체 %2줄 중 %1줄까지만 보입니다.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not loaded: a game record file is at most %2 bytes.</source>
        <translation>&quot;%1&quot;을(를) 불러오지 않았습니다: 기보 파일은 최대 %2바이트입니다.</translation>
    </message>
    <message>
        <location line="+6"/>
        <location filename="../pgn_file.cpp" line="+7"/>
        <source>Unable to read file &quot;%1&quot;: %2</source>
        <translation>파일 &quot;%1&quot;을(를) 읽을 수 없습니다: %2</translation>
    </message>
    <message>
        <location filename="../pgn_file.cpp" line="-155"/>
        <source>Unable to write file &quot;%1&quot;: %2</source>
        <translation>파일 &quot;%1&quot;에 쓸 수 없습니다: %2</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>illegal move #%1 %2</source>
        <translation>규칙에 어긋난 수 #%1 %2</translation>
    </message>
    <message>
        <source>The engine played an impossible move: %1</source>
        <translation>엔진이 둘 수 없는 수를 두었습니다: %1</translation>
    </message>
    <message>
        <source>The engine has sent nothing for %1 seconds. Reset Game or New Game starts again.</source>
        <translation>엔진이 %1초 동안 아무것도 보내지 않았습니다. 대국 초기화나 새 대국으로 다시 시작하세요.</translation>
    </message>
    <message>
        <source>Engine not answering</source>
        <translation>엔진 응답 없음</translation>
    </message>
</context>
<context>
    <name>umakesetup</name>
    <message>
        <location filename="../make_setup_form.cpp" line="-465"/>
        <source>The line is not a Janggi FEN: ten ranks of nine squares, the side to move (w or b) and two counters, the move number at least 1.</source>
        <translation>장기 FEN이 아닙니다: 아홉 칸씩 열 줄, 둘 차례(w 또는 b), 그리고 숫자 두 개(수 번호는 1 이상)가 있어야 합니다.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Each side needs exactly one king, inside its palace.</source>
        <translation>양쪽 모두 궁 안에 왕이 꼭 하나 있어야 합니다.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A side has more pieces of one kind than a full set.</source>
        <translation>한쪽에 같은 기물이 한 벌보다 많습니다.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>An advisor stands outside its palace, or a soldier on its own side&apos;s back rows.</source>
        <translation>사가 궁 밖에 있거나, 졸/병이 자기 진영 뒷줄에 있습니다.</translation>
    </message>
    <message>
        <location line="+433"/>
        <source>This position cannot be played.
%1</source>
        <translation>이 배치로는 둘 수 없습니다.
%1</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>&quot;%1&quot; could not be written.</source>
        <translation>&quot;%1&quot;에 쓸 수 없습니다.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>&quot;%1&quot; could not be read.</source>
        <translation>&quot;%1&quot;을(를) 읽을 수 없습니다.</translation>
    </message>
    <message>
        <source>A position file holds at most %1 bytes.</source>
        <translation>FEN 파일은 최대 %1바이트까지입니다.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>&quot;%1&quot; was not loaded.
%2</source>
        <translation>&quot;%1&quot;을(를) 불러오지 않았습니다.
%2</translation>
    </message>
</context>
<context>
    <name>uselectgib</name>
    <message>
        <location filename="../select_gib_form.cpp" line="+34"/>
        <source>Sorry. Handicapped game is not supported yet.</source>
        <translation>죄송합니다. 접장기는 아직 지원하지 않습니다.</translation>
    </message>
    <message>
        <location line="-73"/>
        <source>Tovel Janggi</source>
        <translation>Tovel 장기</translation>
    </message>
</context>
<context>
    <name>usettings</name>
    <message>
        <location filename="../settings.cpp" line="+92"/>
        <source>Could not save the settings to %1: %2</source>
        <translation>설정을 %1에 저장하지 못했습니다: %2</translation>
    </message>
    <message>
        <source>larger than %1 bytes</source>
        <translation>%1바이트보다 큼</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="+181"/>
        <source>Use helper Pellu</source>
        <translation>도우미 Pellu 사용</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show yellow recommendations and capture warnings. Uses about 100 MB of additional memory.</source>
        <translation>노란색 추천 수와 잡힘 경고를 보여 줍니다. 메모리를 약 100MB 더 씁니다.</translation>
    </message>
</context>
</TS>
