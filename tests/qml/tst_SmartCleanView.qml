import QtQuick
import QtTest
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures
import "listRows.js" as ListRows
import "drawnPixels.js" as DrawnPixels
import "windowLayout.js" as WindowLayout

// The Smart Clean screen on fixture engines: Return as each screen's default button, the
// clean button's disabled state, the sections' checkboxes and chevrons, the rows of a long
// Trash, and the busy screen's cancel button.
Item {
    id: root
    width: 880
    height: 720

    TestCase {
        id: testCase
        name: "SmartCleanView"
        when: windowShown

        Component {
            id: fixtureComponent
            SmartCleanFixture {}
        }
        Component {
            id: shellComponent
            ShellStateFixture {}
        }
        Component {
            id: viewComponent
            SmartCleanView {
                width: root.width
                height: root.height
            }
        }

        function openScreen(findings, hold, cleanup) {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const view = createTemporaryObject(viewComponent, root)
            verify(view)
            fixture.attach(view.viewModel, findings === undefined ? SmartCleanFixture.Sample : findings,
                           hold === undefined ? SmartCleanFixture.None : hold,
                           cleanup === undefined ? SmartCleanFixture.Frees : cleanup)
            return view
        }

        // A screen whose analysis has reached its review.
        function openReview(findings) {
            const view = openScreen(findings)
            view.forceActiveFocus()
            view.viewModel.startAnalysis()
            tryCompare(view.viewModel, "flowState", SmartCleanViewModel.Review, 5000)
            // Clicks land where the laid-out review puts its controls.
            waitForRendering(view)
            return view
        }

        function child(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }

        // In the smallest windows, with the estimate of a full scan shown (the tallest the ready
        // page gets), "Analyze Safe Space" is in sight, or a shown scroll bar leads to it.
        function test_the_analyze_button_is_in_sight_or_reachable_data() {
            return WindowLayout.smallWindows()
        }

        function test_the_analyze_button_is_in_sight_or_reachable(data) {
            const shell = createTemporaryObject(shellComponent, testCase)
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const view = createTemporaryObject(viewComponent, root, { appState: shell.state })
            // The size the window leaves the screen, in place of the test window's.
            view.width = data.width
            view.height = data.height
            fixture.attach(view.viewModel, SmartCleanFixture.Sample, SmartCleanFixture.None)
            // A full scan that ends while the ready page shows leaves it there, with the estimate.
            shell.state.startScan()
            tryVerify(() => shell.state.hasCompletedInitialScan, 10000)
            shell.state.updateCategoryBytes(Destination.Caches, Number(1288490189))
            compare(view.viewModel.flowState, SmartCleanViewModel.Ready)
            tryVerify(() => child(view, "smartCleanEstimate").visible)
            const scroller = child(view, "smartCleanReadyScroll")
            const button = child(view, "smartCleanAnalyze")
            waitForRendering(view)
            if (WindowLayout.inSight(button, scroller))
                return
            const bar = child(view, "smartCleanReadyScrollBar")
            verify(bar.visible && bar.policy === ScrollBar.AlwaysOn, "a scroll bar says the page goes on")
            scroller.contentY = scroller.contentHeight - scroller.height
            verify(WindowLayout.inSight(button, scroller), "scrolled to the end, the button is in sight")
        }

        function test_return_on_the_ready_screen_starts_the_analysis() {
            const view = openScreen()
            view.forceActiveFocus()
            compare(view.viewModel.flowState, SmartCleanViewModel.Ready)
            keyClick(Qt.Key_Return)
            tryCompare(view.viewModel, "flowState", SmartCleanViewModel.Review, 5000)
        }

        function test_return_in_the_review_confirms_only_while_something_is_selected() {
            const view = openReview()
            const clean = child(view, "smartCleanCleanSelected")
            mouseClick(child(view, "smartCleanDeselectAll"))
            compare(view.viewModel.selectedTotal, 0)
            verify(!clean.enabled)
            compare(clean.text, "Clean Selected (0 bytes)")
            compare(child(view, "smartCleanCountLine").text, "0 safe item(s) selected for removal")
            keyClick(Qt.Key_Return)
            verify(!view.showConfirmSheet)

            mouseClick(child(view, "smartCleanSelectAll"))
            verify(clean.enabled)
            keyClick(Qt.Key_Return)
            verify(view.showConfirmSheet)
            const sheet = child(view, "smartCleanConfirmSheet")
            tryCompare(sheet, "opened", true)
            // Everything but the user's build archives, which stay unticked.
            compare(child(sheet.contentItem, "confirmationCount").text, "47")
            keyClick(Qt.Key_Escape)
            verify(!view.showConfirmSheet)
            compare(view.viewModel.flowState, SmartCleanViewModel.Review)
        }

        function test_section_checkbox_and_chevron() {
            const view = openReview()
            const developer = child(view, "smartCleanSection1")
            const box = child(developer, "sectionCheckBox")
            verify(!box.isOn, "the archives are not preselected")
            mouseClick(box)
            compare(child(developer, "sectionCount").text, "4 of 4 build targets selected")
            verify(box.isOn)
            mouseClick(box)
            compare(child(developer, "sectionCount").text, "0 of 4 build targets selected")

            verify(!view.isDevExpanded)
            mouseClick(child(developer, "sectionChevron"))
            verify(view.isDevExpanded)
            verify(!view.isCachesExpanded && !view.isTrashExpanded, "sections open on their own")
        }

        function test_a_long_trash_lists_every_item_and_builds_only_what_shows() {
            const view = openReview()
            view.isTrashExpanded = true
            waitForRendering(view)
            const trash = child(view, "smartCleanSection2")
            const rows = child(trash, "sectionRows")
            compare(rows.count, 40)
            const list = child(rows, "sectionRowsList")
            verify(list.height < rows.height, "the list covers only the shown part of the area")

            const page = view.reviewPage
            page.contentY = page.contentHeight + page.bottomMargin - page.height
            tryVerify(() => {
                const item = list.itemAtIndex(39)
                return item !== null && item.name === "IMG_4137.jpg"
            }, 3000, "the last Trash item has a row once scrolled to")
            // Its checkbox unticks it.
            waitForRendering(view)
            mouseClick(child(list.itemAtIndex(39), "rowCheckBox"))
            compare(child(trash, "sectionCount").text, "39 of 40 items selected")
        }

        // The review's scroll bar says the page goes on: shown while the expanded Trash runs
        // below the window, gone when everything fits.
        function test_the_review_scroll_bar_shows_only_while_the_page_goes_on() {
            const view = openReview()
            const page = view.reviewPage
            const bar = child(view, "smartCleanReviewScrollBar")
            tryVerify(() => page.contentHeight + page.bottomMargin <= page.height, 5000, "the collapsed review fits the window")
            verify(!bar.visible, "no scroll bar while nothing is hidden")
            view.isTrashExpanded = true
            tryVerify(() => page.contentHeight + page.bottomMargin > page.height, 5000, "the expanded Trash runs below the window")
            tryVerify(() => bar.visible, 5000, "a scroll bar once the page goes on")
        }

        function test_already_clean_return_goes_back_to_the_dashboard() {
            const view = openReview(SmartCleanFixture.Nothing)
            verify(child(view, "alreadyCleanTitle").visible)
            App.state.selectedCategory = Destination.SmartClean
            keyClick(Qt.Key_Return)
            compare(view.viewModel.flowState, SmartCleanViewModel.Ready)
            compare(App.state.selectedCategory, Destination.Dashboard)
        }

        function test_cancel_shows_while_analysing_and_returns_to_ready() {
            const view = openScreen(SmartCleanFixture.Sample, SmartCleanFixture.DeveloperScan)
            view.viewModel.startAnalysis()
            const cancel = child(view, "smartCleanCancel")
            verify(cancel.visible)
            mouseClick(cancel)
            compare(view.viewModel.flowState, SmartCleanViewModel.Ready)
        }

        function test_cleaning_offers_no_cancel() {
            const view = openScreen(SmartCleanFixture.Sample, SmartCleanFixture.TrashDeletion)
            view.viewModel.startAnalysis()
            tryCompare(view.viewModel, "flowState", SmartCleanViewModel.Review, 5000)
            view.viewModel.confirmClean()
            tryCompare(view.viewModel, "currentStage", SmartCleanViewModel.Trash, 5000)
            compare(child(view, "smartCleanProcessingTitle").text, "Cleaning Your Computer...")
            verify(!child(view, "smartCleanCancel").visible)
        }

        // Whether `name` is on screen in full: shown, and not faded through any of its parents.
        function fullyShown(view, name) {
            const item = findChild(view, name)
            return !!item && item.visible && DrawnPixels.shownOpacity(item) === 1
        }

        // Confirming takes the confirmation away at once, the clean-up's screen comes over the
        // review and the finished screen over the clean-up's: in every frame from the confirmation
        // to the end one of the three screens is shown in full.
        function test_the_clean_up_screens_follow_one_another_without_a_gap() {
            const view = openReview()
            keyClick(Qt.Key_Return)
            const sheet = child(view, "smartCleanConfirmSheet")
            tryCompare(sheet, "opened", true)

            let frames = 0
            const gaps = []
            const window = view.Window.window
            const onFrame = () => {
                if (sheet.visible)
                    return
                ++frames
                if (!fullyShown(view, "smartCleanReviewPage") && !fullyShown(view, "smartCleanProcessingTitle")
                        && !fullyShown(view, "finishedTitle"))
                    gaps.push(frames + " (" + view.viewModel.flowState + ")")
            }
            window.frameSwapped.connect(onFrame)
            try {
                mouseClick(child(sheet.contentItem, "confirmationConfirm"))
                compare(view.viewModel.flowState, SmartCleanViewModel.Cleaning)
                verify(!sheet.visible, "the confirmation lingers over the clean-up")
                tryCompare(view.viewModel, "flowState", SmartCleanViewModel.Finished, 5000)
                tryVerify(() => fullyShown(view, "finishedTitle"), 5000)
                waitForRendering(view)
            } finally {
                window.frameSwapped.disconnect(onFrame)
            }
            verify(frames > 0)
            compare(gaps, [], "frames with no screen shown in full")
        }

        // The busy screen keeps the look of its work until the next screen covers it: sampled
        // as the flow changes state and in every frame until it is gone, it never shows the
        // other mode (nor drops its cancel button while the review comes in).
        function test_the_busy_screen_keeps_its_look_until_it_is_covered_data() {
            return [
                { tag: "analysis ends", title: "Analyzing Safe Space...", symbol: "sparkles", cancel: true,
                  next: "smartCleanReviewPage", start: (view) => view.viewModel.startAnalysis() },
                { tag: "clean-up ends", title: "Cleaning Your Computer...", symbol: "wand.and.stars", cancel: false,
                  next: "finishedTitle", review: true, start: (view) => view.confirmClean() }
            ]
        }

        function test_the_busy_screen_keeps_its_look_until_it_is_covered(data) {
            const view = data.review ? openReview() : openScreen()
            const seen = []
            let samples = 0
            const sample = () => {
                // Once covered it is hidden, and then goes.
                const title = findChild(view, "smartCleanProcessingTitle")
                if (!title || !title.visible)
                    return
                ++samples
                const look = title.text + " / " + child(view, "smartCleanSymbol").name + " / "
                             + (child(view, "smartCleanCancel").visible ? "cancel" : "no cancel")
                if (seen.indexOf(look) < 0)
                    seen.push(look)
            }
            const window = view.Window.window
            window.frameSwapped.connect(sample)
            view.viewModel.flowStateChanged.connect(sample)
            try {
                data.start(view)
                tryVerify(() => fullyShown(view, data.next), 5000)
                tryVerify(() => findChild(view, "smartCleanProcessingTitle") === null, 5000, "the busy screen goes once covered")
            } finally {
                window.frameSwapped.disconnect(sample)
                view.viewModel.flowStateChanged.disconnect(sample)
            }
            verify(samples > 0)
            compare(seen, [data.title + " / " + data.symbol + " / " + (data.cancel ? "cancel" : "no cancel")])
        }

        // After a clean-up that left items, "Show Details" opens their report as often as the user
        // asks, however it was closed, and the screen around it stays as it was.
        function test_the_failure_details_open_as_often_as_asked() {
            const view = openScreen(SmartCleanFixture.Sample, SmartCleanFixture.None, SmartCleanFixture.FailsInPart)
            view.forceActiveFocus()
            view.viewModel.startAnalysis()
            tryCompare(view.viewModel, "flowState", SmartCleanViewModel.Review, 5000)
            view.confirmClean()
            tryCompare(view.viewModel, "flowState", SmartCleanViewModel.Finished, 5000)
            compare(view.viewModel.outcome, SmartCleanViewModel.PartialFailure)
            tryVerify(() => findChild(view, "smartCleanProcessingTitle") === null, 5000)
            const button = child(view, "finishedShowDetails")
            const sheet = child(view, "finishedFailureSheet")
            waitForRendering(view)
            const place = button.mapToItem(view, 0, 0)
            const closers = [
                { name: "Return", close: () => keyClick(Qt.Key_Return) },
                { name: "OK", close: () => {
                    // Clicked once the sheet has laid out its rows, as a pointer would find it.
                    const ok = child(sheet.contentItem, "failureDismiss")
                    tryVerify(() => { const at = ok.mapToItem(sheet.contentItem, 0, 0); return at.y >= 0 && at.y + ok.height <= sheet.contentItem.height }, 2000)
                    mouseClick(ok)
                } },
                { name: "Escape", close: () => keyClick(Qt.Key_Escape) },
                { name: "Enter", close: () => keyClick(Qt.Key_Enter) }
            ]
            for (const closer of closers) {
                verify(button.visible, "\"Show Details\" is offered before closing with " + closer.name)
                mouseClick(button)
                tryCompare(sheet, "opened", true, 2000, "the details open before closing with " + closer.name)
                compare(child(sheet.contentItem, "failureTitle").text, view.viewModel.failureTitle)
                compare(child(sheet.contentItem, "failureList").count, view.viewModel.failureCount)
                closer.close()
                tryCompare(sheet, "visible", false, 2000, closer.name + " closes the details")
                waitForRendering(view)
                verify(button.visible, "\"Show Details\" stays after closing with " + closer.name)
                const now = button.mapToItem(view, 0, 0)
                compare([now.x, now.y], [place.x, place.y], "the screen stays in place after closing with " + closer.name)
            }
            // The screen's own Return is back: "Back to Dashboard".
            keyClick(Qt.Key_Return)
            compare(view.viewModel.flowState, SmartCleanViewModel.Ready)
        }

        // The review's long list reuses its rows as the page scrolls: after scrolling down and
        // back while ticks change and the section closes and opens, every row in sight shows
        // its own item, whole and in place.
        function test_review_rows_show_their_items_after_scrolling_and_ticking() {
            const view = openReview()
            view.isTrashExpanded = true
            waitForRendering(view)
            const trash = child(view, "smartCleanSection2")
            const list = child(child(trash, "sectionRows"), "sectionRowsList")
            const page = view.reviewPage
            ListRows.exercise(testCase, list, [
                () => page.contentY = page.contentHeight + page.bottomMargin - page.height,
                () => view.viewModel.deselectAll(),
                () => page.contentY = page.originY + page.height / 2,
                () => view.viewModel.selectAllSafe(),
                () => view.isTrashExpanded = false,
                () => view.isTrashExpanded = true,
                () => page.contentY = page.contentHeight + page.bottomMargin - page.height
            ])
            const Model = SmartCleanRowModel
            ListRows.verifyRows(testCase, list, {
                key: "itemId", keyRole: Model.IdRole,
                shown: ListRows.frameRow(Model.NameRole, Model.SizeTextRole, Model.IsSelectedRole)
                       .concat([{ role: Model.SubtitleRole, child: "rowSubtitle", property: "text" }])
            })
        }
    }
}
