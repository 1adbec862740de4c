#!/usr/bin/python3
"""The page in a real browser: headless Chromium opens the one HTML file from file:// with the
network off, and is driven as a person would drive it. Its result texts are compared with the
files the desktop program writes for the same weights file and the same regional settings.

Usage: web_test.py PAGE.html CARGOSPLIT SAMPLES_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

PAGE, PROGRAM, SAMPLES = (os.path.abspath(p) for p in sys.argv[1:4])
del sys.argv[1:4]

# A wait for work the page does: generous, since the machine may be busy; no test is bounded by
# how fast the work goes, only by its ending at all.
WAIT_SECONDS = 600


def open_page(language="ru-RU"):
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--lang=" + language,
                     "--proxy-server=127.0.0.1:9", "--disable-dev-shm-usage"):
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    driver = webdriver.Chrome(options=options)
    driver.set_network_conditions(offline=True, latency=0, download_throughput=0,
                                  upload_throughput=0)
    driver.get("file://" + PAGE)
    wait_for(driver, lambda: driver.execute_script(
        "return document.getElementById('task').textContent.length > 0"))
    return driver


def wait_for(driver, condition):
    deadline = time.monotonic() + WAIT_SECONDS
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("the page did not get there in %d s" % WAIT_SECONDS)
        time.sleep(0.05)


def element(driver, id_):
    return driver.find_element(By.ID, id_)


def text_of(driver, id_):
    return element(driver, id_).get_attribute("textContent")


def busy(driver):
    return driver.find_element(By.TAG_NAME, "body").get_attribute("data-busy") == "1"


def wait_idle(driver):
    wait_for(driver, lambda: not busy(driver))


def pick(driver, path):
    element(driver, "weights").send_keys(path)
    wait_for(driver, lambda: text_of(driver, "file-name") == os.path.basename(path))


def set_controls(driver, fast=True, piles=2):
    box = element(driver, "fast")
    if box.is_selected() != fast:
        box.click()
    field = element(driver, "piles")
    field.clear()
    field.send_keys(str(piles))


def click_and_wait(driver, button):
    element(driver, button).click()
    wait_for(driver, lambda: busy(driver) or not element(driver, "question").is_displayed())
    wait_idle(driver)


def comparable(text):
    """A result text without its time line and with plain line ends."""
    lines = text.replace("\r\n", "\n").split("\n")
    return "\n".join(line for line in lines if not line.startswith("время выполнения"))


def desktop_file(weights, arguments, result_name):
    """The file the desktop program writes for the weights file, in Russian settings."""
    folder = tempfile.mkdtemp(prefix="cargosplit-web-")
    shutil.copy(weights, folder)
    environment = dict(os.environ, LANG="ru_RU.UTF-8", LC_ALL="ru_RU.UTF-8", LANGUAGE="ru")
    subprocess.run([PROGRAM, "--find"] + arguments + [os.path.basename(weights)], cwd=folder,
                   env=environment, capture_output=True, check=True)
    with open(os.path.join(folder, result_name), encoding="utf-8") as f:
        text = f.read()
    shutil.rmtree(folder)
    return text


def downloaded_text(driver):
    """The bytes behind the download link, read back in the page, as text."""
    return driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "fetch(document.getElementById('download').href).then((r) => r.text()).then(done);")


class Files:
    """Weights files of the tests' own, in a folder of their own."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="cargosplit-web-files-")

    def write(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        return path


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.files = Files()
        cls.sample = os.path.join(SAMPLES, "data.txt")
        cls.driver = open_page()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.files.folder)

    def test_searches_give_the_window_files(self):
        d = self.driver
        pick(d, self.sample)
        cases = [  # (button, fast, piles, command line, result file)
            ("find-one", True, 2, ["one"], "outbinpdata.txt"),
            ("find-one", False, 2, ["one", "--combination"], "outoldpdata.txt"),
            ("find-all", True, 2, ["all"], "outbinpalldata.txt"),
            ("find-all", False, 2, ["all", "--combination"], "outoldpalldata.txt"),
            ("find-one", True, 3, ["one", "--piles", "3"], "outk3onedata.txt"),
        ]
        for button, fast, piles, arguments, name in cases:
            with self.subTest(name=name):
                set_controls(d, fast, piles)
                click_and_wait(d, button)
                self.assertEqual(element(d, "download").get_attribute("download"), name)
                expected = comparable(desktop_file(self.sample, arguments, name))
                self.assertEqual(comparable(text_of(d, "result")), expected)
                self.assertEqual(comparable(downloaded_text(d)), expected)
                self.assertIn("время выполнения программы", text_of(d, "result"))
        set_controls(d, True, 2)

    def test_one_division_draws_its_piles(self):
        d = self.driver
        pick(d, self.sample)
        set_controls(d, True, 2)
        click_and_wait(d, "find-one")
        bars = d.find_elements(By.CSS_SELECTOR, "#chart svg rect")
        self.assertEqual(len(bars), 30)  # one bar segment per item, both piles
        labels = [t.get_attribute("textContent") for t in
                  d.find_elements(By.CSS_SELECTOR, "#chart svg > text")]
        self.assertTrue(labels[0].startswith("Куча "), labels)
        self.assertTrue(element(d, "print").is_displayed())
        self.assertIn("Лист погрузки", text_of(d, "sheet"))

    def test_enter_asks_which_search_and_runs_it(self):
        d = self.driver
        pick(d, self.sample)
        set_controls(d, True, 2)
        d.find_element(By.TAG_NAME, "body").send_keys(Keys.ENTER)
        wait_for(d, lambda: element(d, "question").is_displayed())
        self.assertEqual(text_of(d, "question-text"), "Найти только одно решение?")
        element(d, "yes").click()
        wait_idle(d)
        self.assertEqual(element(d, "download").get_attribute("download"), "outbinpdata.txt")

    def test_malformed_file_shows_the_error_box(self):
        d = self.driver
        pick(d, self.files.write("bad.txt", "3\r\n12,5\r\n4\r\n7\r\n"))
        click_and_wait(d, "find-one")
        wait_for(d, lambda: element(d, "message").is_displayed())
        self.assertEqual(text_of(d, "message-text"), "Invalid input")
        self.assertIn("bad.txt", text_of(d, "status"))
        self.assertFalse(element(d, "download").is_displayed())
        element(d, "ok").click()

    def test_size_question_declined_writes_nothing(self):
        d = self.driver
        # 24 crates of 1 kg and one of 2: 4 992 288 best divisions, some 1.5 GB
        pick(d, self.files.write("big.txt", "25\r\n" + "1\r\n" * 24 + "2\r\n"))
        element(d, "find-all").click()
        wait_for(d, lambda: element(d, "question").is_displayed())
        self.assertIn("Записать все решения?", text_of(d, "question-text"))
        self.assertEqual(element(d, "yes").text, "Да")
        element(d, "no").click()
        wait_idle(d)
        self.assertIn("Решения не записаны: запись отменена", text_of(d, "memo3"))
        self.assertFalse(element(d, "download").is_displayed())

    def test_a_declined_listing_does_not_show_an_earlier_file_of_its_name(self):
        d = self.driver
        path = self.files.write("again.txt", "3\r\n1\r\n2\r\n3\r\n")
        pick(d, path)
        click_and_wait(d, "find-all")
        self.assertEqual(element(d, "download").get_attribute("download"), "outbinpallagain.txt")
        # the same name, now some 1.5 GB of solutions, declined: the earlier file is no result
        self.files.write("again.txt", "25\r\n" + "1\r\n" * 24 + "2\r\n")
        d.execute_script("document.getElementById('file-name').textContent = ''")
        pick(d, path)
        element(d, "find-all").click()
        wait_for(d, lambda: element(d, "question").is_displayed())
        element(d, "no").click()
        wait_idle(d)
        self.assertIn("Решения не записаны: запись отменена", text_of(d, "memo3"))
        self.assertFalse(element(d, "download").is_displayed())
        self.assertEqual(text_of(d, "result"), "")

    def test_stop_during_a_listing_keeps_its_stop_line(self):
        d = self.driver
        # 22 crates of 1 kg: 705 432 best divisions, seconds of writing
        pick(d, self.files.write("long.txt", "22\r\n" + "1\r\n" * 22))
        element(d, "find-all").click()
        wait_for(d, lambda: element(d, "progress").is_displayed() and
                 text_of(d, "progress-text").startswith("Запись решений"))
        element(d, "stop").click()
        wait_idle(d)
        stopped = text_of(d, "memo3")
        self.assertIn("Поиск прерван: записано", stopped)
        tail = downloaded_text(d).rstrip("\r\n").split("\n")[-1].rstrip("\r")
        self.assertTrue(tail.startswith("Поиск прерван"), tail)
        self.assertFalse(element(d, "progress").is_displayed())

    def test_a_file_chosen_again_is_read_again(self):
        d = self.driver
        path = self.files.write("edit.txt", "3\r\n1\r\n2\r\n")  # a mass short
        pick(d, path)
        click_and_wait(d, "find-one")
        self.assertIn("Недостаточно", text_of(d, "status") + text_of(d, "memo3"))
        self.files.write("edit.txt", "3\r\n1\r\n2\r\n3\r\n")  # corrected, and chosen again
        d.execute_script("document.getElementById('file-name').textContent = ''")
        pick(d, path)
        click_and_wait(d, "find-one")
        self.assertEqual(element(d, "download").get_attribute("download"), "outbinpedit.txt")
        self.assertIn("p[3] = 3", text_of(d, "memo1"))

    def test_the_offer_asks_before_it_replaces_masses_and_offers_the_sample(self):
        d = self.driver
        pick(d, self.files.write("few.txt", "3\r\n1\r\n2\r\n"))
        click_and_wait(d, "find-one")
        wait_for(d, lambda: element(d, "offer").is_displayed())
        element(d, "offer").click()
        wait_for(d, lambda: element(d, "question").is_displayed())
        self.assertIn("few.txt", text_of(d, "question-text"))
        # No is the default: Enter keeps the masses, and nothing behind the box takes input
        self.assertEqual(d.switch_to.active_element.get_attribute("id"), "no")
        self.assertTrue(d.execute_script("return document.getElementById('page').inert"))
        d.switch_to.active_element.send_keys(Keys.ENTER)
        wait_idle(d)
        self.assertFalse(element(d, "download").is_displayed())
        element(d, "offer").click()
        wait_for(d, lambda: element(d, "question").is_displayed())
        element(d, "yes").click()
        wait_idle(d)
        self.assertEqual(element(d, "download").get_attribute("download"), "few.txt")
        self.assertTrue(downloaded_text(d).startswith("30"))
        click_and_wait(d, "find-one")  # the sample is what is searched now
        self.assertEqual(element(d, "download").get_attribute("download"), "outbinpfew.txt")

    def test_a_file_of_any_ending_is_searched_under_its_own_name(self):
        d = self.driver
        pick(d, self.files.write("UP.TXT", "3\r\n1\r\n2\r\n3\r\n"))
        click_and_wait(d, "find-one")
        self.assertEqual(element(d, "download").get_attribute("download"), "outbinpUP.TXT")

    def test_enter_twice_finds_one_solution(self):
        d = self.driver
        pick(d, self.sample)
        set_controls(d, True, 2)
        d.find_element(By.TAG_NAME, "body").send_keys(Keys.ENTER)
        wait_for(d, lambda: element(d, "question").is_displayed())
        d.switch_to.active_element.send_keys(Keys.ENTER)  # Yes is the default, as the window's
        wait_idle(d)
        self.assertEqual(element(d, "download").get_attribute("download"), "outbinpdata.txt")

    def test_a_dropped_file_is_searched(self):
        d = self.driver
        with open(self.sample, encoding="utf-8") as f:
            masses = f.read()
        d.execute_script(
            "const file = new File([arguments[0]], 'dropped.txt', {type: 'text/plain'});"
            "const data = new DataTransfer(); data.items.add(file);"
            "document.getElementById('drop').dispatchEvent("
            "new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));",
            masses)
        wait_for(d, lambda: text_of(d, "file-name") == "dropped.txt")
        set_controls(d, True, 2)
        click_and_wait(d, "find-one")
        self.assertEqual(element(d, "download").get_attribute("download"), "outbinpdropped.txt")
        expected = desktop_file(self.sample, ["one"], "outbinpdata.txt")
        self.assertEqual(comparable(text_of(d, "result")), comparable(expected))

    def test_nothing_is_fetched(self):
        d = self.driver
        fetched = d.execute_script(
            "return performance.getEntriesByType('resource').map((e) => e.name)"
            ".filter((n) => !n.startsWith('blob:') && !n.startsWith('data:'))")
        self.assertEqual(fetched, [])


class EnglishPageTest(unittest.TestCase):
    def test_labels_follow_the_browsers_language(self):
        d = open_page("en-US")
        try:
            self.assertEqual(element(d, "find-one").text, "Find one solution")
            self.assertEqual(d.execute_script("return document.documentElement.lang"), "en")
        finally:
            d.quit()


if __name__ == "__main__":
    unittest.main(verbosity=2)
