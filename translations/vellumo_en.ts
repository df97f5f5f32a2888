<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Vellumo</name>
    <message>
        <source>亮度</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>忽略白色</source>
        <translation>Ignore white</translation>
    </message>
    <message>
        <source>允许差值：</source>
        <translation>Tolerance:</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>图片文件 (*.bmp *.jpg *.png *.gif *.jpge)</source>
        <translation>Pictures (*.bmp *.jpg *.png *.gif *.jpge)</translation>
    </message>
    <message>
        <source>扫描设备</source>
        <translation>Scanner</translation>
    </message>
    <message>
        <source>选择输入设备：</source>
        <translation>Input device:</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>色彩模式：</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>彩色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>灰度</source>
        <translation>Grey</translation>
    </message>
    <message>
        <source>黑白</source>
        <translation>B/W</translation>
    </message>
    <message>
        <source>扫描分辨率：</source>
        <translation>Resolution:</translation>
    </message>
    <message>
        <source>扫描纸张尺寸：</source>
        <translation>Paper size:</translation>
    </message>
    <message>
        <source>A4尺寸</source>
        <translation>A4</translation>
    </message>
    <message>
        <source>A3尺寸</source>
        <translation>A3</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>扫描宽度：</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>扫描高度：</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>启用扫描叠加模式</source>
        <translation>Overlay scans</translation>
    </message>
    <message>
        <source>透明颜色：</source>
        <translation>Key colour:</translation>
    </message>
    <message>
        <source>加入背景：</source>
        <translation>Background:</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>图片像素：</source>
        <translation>Pixel size:</translation>
    </message>
    <message>
        <source>宽度：</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>高度：</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>加入背景</source>
        <translation>Background picture</translation>
    </message>
    <message>
        <source>是否为 【Vellumo】 创建桌面快捷方式？</source>
        <translation>Create a desktop shortcut for Vellumo?</translation>
    </message>
    <message>
        <source>创建桌面快捷方式失败</source>
        <translation>Could not create the desktop shortcut</translation>
    </message>
    <message>
        <source>感谢您使用 Vellumo！

本版本新增局域网扫描仪共享功能：可以把本机的扫描仪共享给局域网内的其他电脑，也可以使用其他电脑共享的扫描仪。该功能目前仍处于测试阶段，如遇问题欢迎反馈。</source>
        <translation>Thank you for using Vellumo!

This version adds scanner sharing on the local network: you can share this computer&apos;s scanners with other computers on the network and use scanners that other computers share. The feature is still in testing; please tell us about any problems.</translation>
    </message>
    <message>
        <source>裁减</source>
        <translation>Crop</translation>
    </message>
    <message>
        <source>旋转90°</source>
        <translation>Rotate 90°</translation>
    </message>
    <message>
        <source>旋转270°</source>
        <translation>Rotate 270°</translation>
    </message>
    <message>
        <source>自由旋转</source>
        <translation>Free rotate</translation>
    </message>
    <message>
        <source>缩放显示</source>
        <translation>Fit to view</translation>
    </message>
    <message>
        <source>图像工具栏</source>
        <translation>Image toolbar</translation>
    </message>
    <message>
        <source>调节亮度</source>
        <translation>Adjust brightness</translation>
    </message>
    <message>
        <source>Vellumo 仅通过官方网站及授权经销商发布与销售，请认准正版渠道。

本公司的技术支持范围仅限于本软件本身，不包括扫描仪、打印机等硬件设备及其驱动程序的安装与维修；硬件问题请联系设备厂商。</source>
        <translation>Vellumo is published and sold only through its official website and authorised resellers; please make sure your copy is genuine.

Our technical support covers this software only, not the installation or repair of scanners, printers or other hardware and their drivers; for hardware problems, please contact the device maker.</translation>
    </message>
    <message>
        <source>检测</source>
        <translation>Detect devices</translation>
    </message>
    <message>
        <source>调试</source>
        <translation>Debug</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>色差值</source>
        <translation>Colour tolerance</translation>
    </message>
    <message>
        <source>背景色差值</source>
        <translation>Background tolerance</translation>
    </message>
    <message>
        <source>获取背景数据</source>
        <translation>Capture background</translation>
    </message>
    <message>
        <source>背景矫正模式</source>
        <translation>Background correction</translation>
    </message>
    <message>
        <source>普通扫描自动保存</source>
        <translation>Auto-save scans</translation>
    </message>
    <message>
        <source>证件扫描自动保存</source>
        <translation>Auto-save ID scans</translation>
    </message>
    <message>
        <source>证件复印自动保存</source>
        <translation>Auto-save ID copies</translation>
    </message>
    <message>
        <source>提示界面</source>
        <translation>Show scanner dialog</translation>
    </message>
    <message>
        <source>自定义命名</source>
        <translation>Custom naming</translation>
    </message>
    <message>
        <source>输稿器模式1</source>
        <translation>Feeder mode 1</translation>
    </message>
    <message>
        <source>输稿器模式2</source>
        <translation>Feeder mode 2</translation>
    </message>
    <message>
        <source>共享扫描仪</source>
        <translation>Share scanner</translation>
    </message>
    <message>
        <source>设置共享设备</source>
        <translation>Shared devices</translation>
    </message>
    <message>
        <source>搜索共享扫描仪</source>
        <translation>Find shared scanners</translation>
    </message>
    <message>
        <source>声明</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>手动更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>忽略更新</source>
        <translation>Ignore updates</translation>
    </message>
    <message>
        <source>菜单</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>自动调整</source>
        <translation>Auto rotate</translation>
    </message>
    <message>
        <source>0度</source>
        <translation>0°</translation>
    </message>
    <message>
        <source>90度</source>
        <translation>90°</translation>
    </message>
    <message>
        <source>180度</source>
        <translation>180°</translation>
    </message>
    <message>
        <source>270度</source>
        <translation>270°</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>请输入图像处理的允许色差值</source>
        <translation>Colour tolerance for image processing:</translation>
    </message>
    <message>
        <source>设置色差值</source>
        <translation>Set tolerance</translation>
    </message>
    <message>
        <source>普通扫描</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>普通复印</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>证件复印</source>
        <translation>ID copy</translation>
    </message>
    <message>
        <source>自动输稿模式</source>
        <translation>Feeder</translation>
    </message>
    <message>
        <source>连续扫描证件</source>
        <translation>ID batch</translation>
    </message>
    <message>
        <source>分割保存</source>
        <translation>Split</translation>
    </message>
    <message>
        <source>打开保存目录</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>PDF合成</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>自营商城</source>
        <translation>Shop</translation>
    </message>
    <message>
        <source>帮助中心</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>联系客服</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>识别图中文字</source>
        <translation>Read text</translation>
    </message>
    <message>
        <source>两等份(横)</source>
        <translation>Halves (across)</translation>
    </message>
    <message>
        <source>两等分(竖)</source>
        <translation>Halves (down)</translation>
    </message>
    <message>
        <source>四等份</source>
        <translation>Quarters</translation>
    </message>
    <message>
        <source>六等份</source>
        <translation>Sixths</translation>
    </message>
    <message>
        <source>九等份</source>
        <translation>Ninths</translation>
    </message>
    <message>
        <source>手动裁减</source>
        <translation>Manual crop</translation>
    </message>
    <message>
        <source>主工具栏</source>
        <translation>Main toolbar</translation>
    </message>
    <message>
        <source>分割菜单</source>
        <translation>Split menu</translation>
    </message>
    <message>
        <source>证件复印菜单</source>
        <translation>ID copy menu</translation>
    </message>
    <message>
        <source>证件扫描</source>
        <translation>ID scan</translation>
    </message>
    <message>
        <source>PDF合成菜单</source>
        <translation>PDF menu</translation>
    </message>
    <message>
        <source>长图合成</source>
        <translation>Long image</translation>
    </message>
    <message>
        <source>PDF 合成</source>
        <translation>Combine into PDF</translation>
    </message>
    <message>
        <source>正在检测更新...</source>
        <translation>Checking for updates...</translation>
    </message>
    <message>
        <source>正在处理图片</source>
        <translation>Processing the picture</translation>
    </message>
    <message>
        <source>正在搜索</source>
        <translation>Searching</translation>
    </message>
    <message>
        <source>请输入旋转角度</source>
        <translation>Rotation angle:</translation>
    </message>
    <message>
        <source>旋转角度</source>
        <translation>Rotation angle</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>画板</source>
        <translation>Canvas</translation>
    </message>
    <message>
        <source>垂直滚动条</source>
        <translation>Vertical scroll bar</translation>
    </message>
    <message>
        <source>水平滚动条</source>
        <translation>Horizontal scroll bar</translation>
    </message>
    <message>
        <source>推荐图片</source>
        <translation>Promotion picture</translation>
    </message>
    <message>
        <source>关闭推荐</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>开启广告</source>
        <translation>Show ads</translation>
    </message>
    <message>
        <source>开启推荐</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>广告已关闭</source>
        <translation>Ads are off</translation>
    </message>
    <message>
        <source>推荐信息将在下次运行开启</source>
        <translation>Promotions will show from the next start</translation>
    </message>
    <message>
        <source>保存设置</source>
        <translation>Save settings</translation>
    </message>
    <message>
        <source>保存位置：</source>
        <translation>Save to:</translation>
    </message>
    <message>
        <source>保存格式：</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>图片质量：</source>
        <translation>Quality:</translation>
    </message>
    <message>
        <source>手动保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>保存并打开目录</source>
        <translation>Save and open folder</translation>
    </message>
    <message>
        <source>选择保存目录</source>
        <translation>Choose the save folder</translation>
    </message>
    <message>
        <source>扫描列表</source>
        <translation>Scanned files</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>超级列表框菜单</source>
        <translation>List menu</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>反选</source>
        <translation>Invert selection</translation>
    </message>
    <message>
        <source>图片预览</source>
        <translation>Picture preview</translation>
    </message>
    <message>
        <source>关闭预览</source>
        <translation>Close preview</translation>
    </message>
    <message>
        <source>扫描后自动保存</source>
        <translation>Auto-save after scan</translation>
    </message>
    <message>
        <source>未收到扫描仪响应，保存文件失败</source>
        <translation>The scanner did not answer; the file was not saved</translation>
    </message>
    <message>
        <source> 共享未启动</source>
        <translation> sharing off</translation>
    </message>
    <message>
        <source> 共享已启动</source>
        <translation> sharing on</translation>
    </message>
    <message>
        <source>软件未联网无法开启共享功能</source>
        <translation>Sharing needs a network connection</translation>
    </message>
    <message>
        <source>线1</source>
        <translation>Line 1</translation>
    </message>
    <message>
        <source>线2</source>
        <translation>Line 2</translation>
    </message>
    <message>
        <source>画板1</source>
        <translation>Canvas 1</translation>
    </message>
    <message>
        <source>手动分割</source>
        <translation>Manual split</translation>
    </message>
    <message>
        <source>二等份</source>
        <translation>Halves</translation>
    </message>
    <message>
        <source>保存当前图片</source>
        <translation>Save this picture</translation>
    </message>
    <message>
        <source>保存所有图片</source>
        <translation>Save all pictures</translation>
    </message>
    <message>
        <source>裁剪</source>
        <translation>Crop</translation>
    </message>
    <message>
        <source>顺时针90°</source>
        <translation>Clockwise 90°</translation>
    </message>
    <message>
        <source>逆时针90°</source>
        <translation>Anticlockwise 90°</translation>
    </message>
    <message>
        <source>旋转任意角度</source>
        <translation>Rotate by angle</translation>
    </message>
    <message>
        <source>手动旋转</source>
        <translation>Rotate by mouse</translation>
    </message>
    <message>
        <source>自动矫正</source>
        <translation>Straighten</translation>
    </message>
    <message>
        <source>分割图片</source>
        <translation>Split picture</translation>
    </message>
    <message>
        <source>高级选择夹1</source>
        <translation>Parts</translation>
    </message>
    <message>
        <source>主图</source>
        <translation>Main picture</translation>
    </message>
    <message>
        <source>遮挡</source>
        <translation>Cover</translation>
    </message>
    <message>
        <source>状态栏</source>
        <translation>Status bar</translation>
    </message>
    <message>
        <source>分割工具栏</source>
        <translation>Split toolbar</translation>
    </message>
    <message>
        <source>图片工具栏</source>
        <translation>Picture toolbar</translation>
    </message>
    <message>
        <source>二等份菜单</source>
        <translation>Halves menu</translation>
    </message>
    <message>
        <source>横向分割</source>
        <translation>Split across</translation>
    </message>
    <message>
        <source>竖向分割</source>
        <translation>Split down</translation>
    </message>
    <message>
        <source>矫正菜单</source>
        <translation>Straighten menu</translation>
    </message>
    <message>
        <source>单张</source>
        <translation>This one</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>%1 张图片中有 %2 张未能保存</source>
        <translation>%2 of %1 pictures could not be saved</translation>
    </message>
    <message>
        <source>图片保存成功</source>
        <translation>Pictures saved</translation>
    </message>
    <message>
        <source>请输入需要调整角度</source>
        <translation>Angle to rotate by:</translation>
    </message>
    <message>
        <source>没有选择合成图片，请在左侧勾选要合成的图片</source>
        <translation>No pictures selected; tick the pictures to combine in the list on the left</translation>
    </message>
    <message>
        <source>请先 【刷新】 设备，并选择设备</source>
        <translation>Press &quot;Refresh&quot; first, then choose a device</translation>
    </message>
    <message>
        <source>网络连接失败,请手动更新</source>
        <translation>No connection; check for updates by hand</translation>
    </message>
    <message>
        <source>已更新到最新版本</source>
        <translation>Up to date</translation>
    </message>
    <message>
        <source>发现新版本,点击查看</source>
        <translation>New version, click to see</translation>
    </message>
    <message>
        <source>联网失败,请手动查看更新</source>
        <translation>No connection; check for updates by hand</translation>
    </message>
    <message>
        <source>已是最新版本</source>
        <translation>You have the latest version</translation>
    </message>
    <message>
        <source>发现新版本</source>
        <translation>New version available</translation>
    </message>
    <message>
        <source>发现新版本，点击确定查看<byte value="xd"/>
</source>
        <translation>A new version is available; press OK to see it<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>页面不是完整的 24 位未压缩 BMP 图片，无法调节亮度。</source>
        <translation>The page is not a complete uncompressed 24-bit BMP picture; the brightness cannot be changed.</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>还没有页面，无法调节亮度。</source>
        <translation>There is no page yet; the brightness cannot be changed.</translation>
    </message>
    <message>
        <source>内存不足，无法调节亮度。</source>
        <translation>Not enough memory to change the brightness.</translation>
    </message>
    <message>
        <source>自定义名称</source>
        <translation>Custom name</translation>
    </message>
    <message>
        <source>文件没有运行权限</source>
        <translation>the file may not be run</translation>
    </message>
    <message>
        <source>所在磁盘不允许运行程序</source>
        <translation>its disk does not allow running programs</translation>
    </message>
    <message>
        <source>无法写入长图合成程序 %1（%2）</source>
        <translation>Could not write the long-image composer %1 (%2)</translation>
    </message>
    <message>
        <source>无法启动长图合成程序 %1</source>
        <translation>Could not start the long-image composer %1</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>
长图合成程序未启动，以免显示上一次的图片。</source>
        <translation>
The long-image composer was not started, so it would not show the previous pictures.</translation>
    </message>
    <message>
        <source>PDF文件已生成：%1</source>
        <translation>PDF file created: %1</translation>
    </message>
    <message>
        <source>PDF文件生成出错：</source>
        <translation>The PDF file could not be created:</translation>
    </message>
    <message>
        <source>文件路径含有空字符，无法使用</source>
        <translation>The file path contains a NUL character and cannot be used</translation>
    </message>
    <message>
        <source>文件错误 0x0%1</source>
        <translation>File error 0x0%1</translation>
    </message>
    <message>
        <source>PDF页面生成失败 (%1)</source>
        <translation>Could not create a PDF page (%1)</translation>
    </message>
    <message>
        <source><byte value="xd"/>
文件： </source>
        <translation><byte value="xd"/>
File: </translation>
    </message>
    <message>
        <source>  错误信息：</source>
        <translation>  Error: </translation>
    </message>
    <message>
        <source>无法创建PDF文档</source>
        <translation>Could not create the PDF document</translation>
    </message>
    <message>
        <source>无法创建PDF文档 (%1)</source>
        <translation>Could not create the PDF document (%1)</translation>
    </message>
    <message>
        <source>PDF文件写入失败</source>
        <translation>Could not write the PDF file</translation>
    </message>
    <message>
        <source>图片像素设置过大：</source>
        <translation>The pixel size is too large: </translation>
    </message>
    <message>
        <source>内存不足，无法生成 %1 × %2 的图片</source>
        <translation>Not enough memory for a %1 × %2 picture</translation>
    </message>
    <message>
        <source>文件保存成功,文件名为 </source>
        <translation>File saved as </translation>
    </message>
    <message>
        <source>文件保存是失败,错误代码：</source>
        <translation>The file could not be saved, error code: </translation>
    </message>
    <message>
        <source>文件保存是失败<byte value="xd"/>
</source>
        <translation>The file could not be saved<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>文件保存是失败,</source>
        <translation>The file could not be saved, </translation>
    </message>
    <message>
        <source><byte value="xd"/>
请尝试保存成其他格式</source>
        <translation><byte value="xd"/>
Please try another format</translation>
    </message>
    <message>
        <source>没有可保存的图片，请先扫描</source>
        <translation>There is no picture to save; scan first</translation>
    </message>
    <message>
        <source>保存位置为空，请先选择保存文件夹</source>
        <translation>No save folder; choose one first</translation>
    </message>
    <message>
        <source>保存位置</source>
        <translation>Save folder</translation>
    </message>
    <message>
        <source>保存位置必须是完整的文件夹路径（以 / 开头）：</source>
        <translation>The save folder must be a full path (starting with /): </translation>
    </message>
    <message>
        <source>文件错误 0x03</source>
        <translation>File error 0x03</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>The file does not exist</translation>
    </message>
    <message>
        <source>图片数据已损坏</source>
        <translation>The picture data is damaged</translation>
    </message>
    <message>
        <source>图片尺寸超出限制</source>
        <translation>The picture is too large</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>合成图片尺寸 %1 × %2 超出限制</source>
        <translation>The combined picture of %1 × %2 is too large</translation>
    </message>
    <message>
        <source>无法创建文件</source>
        <translation>could not create the file</translation>
    </message>
    <message>
        <source>无法写入文件</source>
        <translation>could not write the file</translation>
    </message>
    <message>
        <source>%1：%2（%3）</source>
        <translation>%1: %2 (%3)</translation>
    </message>
    <message>
        <source>图片位置超出合成图片</source>
        <translation>A picture lies outside the combined picture</translation>
    </message>
    <message>
        <source>无法保存文件</source>
        <translation>could not save the file</translation>
    </message>
    <message>
        <source>请先设置保存目录</source>
        <translation>Set the output folder first</translation>
    </message>
    <message>
        <source>图片文件 (*.jpg *.bmp *.png)</source>
        <translation>Pictures (*.jpg *.bmp *.png)</translation>
    </message>
    <message>
        <source>是否需要搜索子目录？</source>
        <translation>Include subfolders?</translation>
    </message>
    <message>
        <source>请选择文件夹</source>
        <translation>Choose a folder</translation>
    </message>
    <message>
        <source>选择文件夹</source>
        <translation>Choose folder</translation>
    </message>
    <message>
        <source>是否要清空图片</source>
        <translation>Remove all pictures?</translation>
    </message>
    <message>
        <source>请先添加要合成的图片</source>
        <translation>Add the pictures to combine first</translation>
    </message>
    <message>
        <source>最大长度 %1 超出图片尺寸上限，已按 %2 合成</source>
        <translation>The maximum length %1 is over the picture size limit; combined at %2</translation>
    </message>
    <message>
        <source>以下图片不存在或不是可读的图片，未参与合成：</source>
        <translation>These pictures are missing or unreadable and were left out:</translation>
    </message>
    <message>
        <source>以下图片缩放后超出最大尺寸，未参与合成：</source>
        <translation>These pictures would be too large once scaled and were left out:</translation>
    </message>
    <message>
        <source>以下图片读取失败，合成图中留为白色：</source>
        <translation>These pictures could not be read and were left white:</translation>
    </message>
    <message>
        <source>文件路径</source>
        <translation>File path</translation>
    </message>
    <message>
        <source>宽</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>高</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>图片列表</source>
        <translation>Picture list</translation>
    </message>
    <message>
        <source>生成文件</source>
        <translation>Output files</translation>
    </message>
    <message>
        <source>图片合成</source>
        <translation>Combine pictures</translation>
    </message>
    <message>
        <source>工具栏</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation>Add files</translation>
    </message>
    <message>
        <source>添加目录</source>
        <translation>Add folder</translation>
    </message>
    <message>
        <source>宽图合成</source>
        <translation>Wide image</translation>
    </message>
    <message>
        <source>设置目录</source>
        <translation>Output folder</translation>
    </message>
    <message>
        <source>打开目录</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>全部删除</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>全选\反选</source>
        <translation>Select/Unselect all</translation>
    </message>
    <message>
        <source>固定宽度</source>
        <translation>Fixed width</translation>
    </message>
    <message>
        <source>固定高度</source>
        <translation>Fixed height</translation>
    </message>
    <message>
        <source>最大高度</source>
        <translation>Maximum height</translation>
    </message>
    <message>
        <source>最大宽度</source>
        <translation>Maximum width</translation>
    </message>
    <message>
        <source>开始合成</source>
        <translation>Combine</translation>
    </message>
    <message>
        <source>(最大为30000)</source>
        <translation>(at most 30000)</translation>
    </message>
    <message>
        <source>请等待“%1”完成后再操作</source>
        <translation>Please wait until &quot;%1&quot; has finished</translation>
    </message>
    <message>
        <source>没有可裁减的图片</source>
        <translation>There is no picture to crop</translation>
    </message>
    <message>
        <source>图片无法裁减：%1</source>
        <translation>The picture cannot be cropped: %1</translation>
    </message>
    <message>
        <source>裁减比例无效，图片未改动</source>
        <translation>Invalid crop scale; the picture was not changed</translation>
    </message>
    <message>
        <source>裁减区域过大，图片未改动：%1</source>
        <translation>The crop area is too large; the picture was not changed: %1</translation>
    </message>
    <message>
        <source>内存不足，无法裁减为 %1 × %2 的图片</source>
        <translation>Not enough memory to crop to %1 × %2</translation>
    </message>
    <message>
        <source>内存不足，无法转换图片</source>
        <translation>Not enough memory to convert the picture</translation>
    </message>
    <message>
        <source>无法旋转图片：%1</source>
        <translation>Cannot rotate the picture: %1</translation>
    </message>
    <message>
        <source>旋转角度无效</source>
        <translation>Invalid rotation angle</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>Not enough memory</translation>
    </message>
    <message>
        <source>无法载入图片：%1</source>
        <translation>Cannot load the picture: %1</translation>
    </message>
    <message>
        <source>没有可保存的图片</source>
        <translation>There is no picture to save</translation>
    </message>
    <message>
        <source>内存不足，无法保存 %1 × %2 的图片</source>
        <translation>Not enough memory to save a %1 × %2 picture</translation>
    </message>
    <message>
        <source>不支持的矫正方式 %1</source>
        <translation>Unsupported straightening method %1</translation>
    </message>
    <message>
        <source>没有可矫正的图片</source>
        <translation>There is no picture to straighten</translation>
    </message>
    <message>
        <source>图片矫正失败</source>
        <translation>Could not straighten the picture</translation>
    </message>
    <message>
        <source>当前角度   </source>
        <translation>Current angle   </translation>
    </message>
    <message>
        <source>旋转角度错误，点击鼠标左键不放，调整好角度后松开按键</source>
        <translation>Invalid angle: hold the left mouse button, turn to the angle, then release</translation>
    </message>
    <message>
        <source>没有图片</source>
        <translation>No picture</translation>
    </message>
    <message>
        <source>内存不足，无法保留图片</source>
        <translation>Not enough memory to keep the picture</translation>
    </message>
    <message>
        <source>图片为空</source>
        <translation>The picture is empty</translation>
    </message>
    <message>
        <source>内存不足，无法处理 %1 × %2 的图片</source>
        <translation>Not enough memory for a %1 × %2 picture</translation>
    </message>
    <message>
        <source>内存不足，无法旋转图片</source>
        <translation>Not enough memory to rotate the picture</translation>
    </message>
    <message>
        <source>BMP 的%1颜色掩码为空</source>
        <translation>The BMP %1 colour mask is empty</translation>
    </message>
    <message>
        <source>BMP 的%1颜色掩码不连续</source>
        <translation>The BMP %1 colour mask is not contiguous</translation>
    </message>
    <message>
        <source>BMP 文件头的位面数为 %1，应为 1</source>
        <translation>The BMP header has %1 planes instead of 1</translation>
    </message>
    <message>
        <source>BMP 宽度 %1 无效</source>
        <translation>Invalid BMP width %1</translation>
    </message>
    <message>
        <source>BMP 高度为 0</source>
        <translation>The BMP height is 0</translation>
    </message>
    <message>
        <source>BMP 颜色掩码不完整</source>
        <translation>The BMP colour masks are incomplete</translation>
    </message>
    <message>
        <source>红色</source>
        <translation>red</translation>
    </message>
    <message>
        <source>绿色</source>
        <translation>green</translation>
    </message>
    <message>
        <source>蓝色</source>
        <translation>blue</translation>
    </message>
    <message>
        <source>不支持 %1 位色深的 BMP</source>
        <translation>%1-bit BMP pictures are not supported</translation>
    </message>
    <message>
        <source>BMP 颜色掩码只支持 32 位色深</source>
        <translation>BMP colour masks are supported only at 32 bits</translation>
    </message>
    <message>
        <source>不支持压缩的 BMP（压缩方式 %1）</source>
        <translation>Compressed BMP pictures are not supported (compression %1)</translation>
    </message>
    <message>
        <source>文件太短，不是 BMP 文件（%1 字节）</source>
        <translation>The file is too short to be a BMP file (%1 bytes)</translation>
    </message>
    <message>
        <source>不是 BMP 文件（缺少“BM”标识）</source>
        <translation>Not a BMP file (no &quot;BM&quot; mark)</translation>
    </message>
    <message>
        <source>不支持的 BMP 信息头长度 %1</source>
        <translation>Unsupported BMP info header size %1</translation>
    </message>
    <message>
        <source>BMP 信息头不完整</source>
        <translation>The BMP info header is incomplete</translation>
    </message>
    <message>
        <source>BMP 像素数据位置 %1 位于文件头内</source>
        <translation>The BMP pixel data offset %1 lies inside the headers</translation>
    </message>
    <message>
        <source>BMP 像素数据位置 %1 超出文件末尾（文件共 %2 字节）</source>
        <translation>The BMP pixel data offset %1 is past the end of the file (%2 bytes)</translation>
    </message>
    <message>
        <source>%1 位色深的 BMP 缺少调色板</source>
        <translation>The %1-bit BMP has no palette</translation>
    </message>
    <message>
        <source>BMP 像素数据不完整：%1 × %2 需要 %3 字节，实际只有 %4 字节</source>
        <translation>The BMP pixel data is incomplete: %1 × %2 needs %3 bytes, only %4 are there</translation>
    </message>
    <message>
        <source>图片尺寸 %1 × %2 为空</source>
        <translation>The picture size %1 × %2 is empty</translation>
    </message>
    <message>
        <source>图片尺寸 %1 × %2 超出限制（每边最多 %3 像素，总共最多 %4万像素）</source>
        <translation>The picture size %1 × %2 is too large (at most %3 pixels a side, %4 × 10,000 pixels in all)</translation>
    </message>
    <message>
        <source>画布尺寸 %1 × %2 无效</source>
        <translation>Invalid canvas size %1 × %2</translation>
    </message>
    <message>
        <source>内存不足，无法创建 %1 × %2 的画布</source>
        <translation>Not enough memory for a %1 × %2 canvas</translation>
    </message>
    <message>
        <source>JPEG 质量 %1 超出 1 到 100 的范围</source>
        <translation>JPEG quality %1 is outside 1 to 100</translation>
    </message>
    <message>
        <source>JPEG 编码失败</source>
        <translation>JPEG encoding failed</translation>
    </message>
    <message>
        <source>PNG 编码失败</source>
        <translation>PNG encoding failed</translation>
    </message>
    <message>
        <source>JPEG 数据已损坏或格式不受支持</source>
        <translation>The JPEG data is damaged or of an unsupported kind</translation>
    </message>
    <message>
        <source>JPEG 图片尺寸超出限制</source>
        <translation>The JPEG picture is too large</translation>
    </message>
    <message>
        <source>内存不足，无法读取 JPEG 图片</source>
        <translation>Not enough memory to read the JPEG picture</translation>
    </message>
    <message>
        <source>不是 BMP、JPEG、PNG 或 GIF 图片</source>
        <translation>Not a BMP, JPEG, PNG or GIF picture</translation>
    </message>
    <message>
        <source>图片文件头无法读取</source>
        <translation>The picture header cannot be read</translation>
    </message>
    <message>
        <source>没有读取权限</source>
        <translation>no permission to read</translation>
    </message>
    <message>
        <source>路径太长</source>
        <translation>the path is too long</translation>
    </message>
    <message>
        <source>无法打开（错误号 %1）</source>
        <translation>cannot be opened (error %1)</translation>
    </message>
    <message>
        <source>图片路径</source>
        <translation>Picture path</translation>
    </message>
    <message>
        <source>%1 无法打开</source>
        <translation>%1 cannot be opened</translation>
    </message>
    <message>
        <source>%1 不是图片文件</source>
        <translation>%1 is not a picture file</translation>
    </message>
    <message>
        <source>%1 太大，不能作为图片读取（%2 字节，最多 %3 字节）</source>
        <translation>%1 is too large to read as a picture (%2 bytes, at most %3)</translation>
    </message>
    <message>
        <source>%1 读取失败</source>
        <translation>Could not read %1</translation>
    </message>
    <message>
        <source>无法在该位置创建文件</source>
        <translation>cannot create a file there</translation>
    </message>
    <message>
        <source>写入中断，磁盘可能已满</source>
        <translation>writing stopped; the disk may be full</translation>
    </message>
    <message>
        <source>无法替换原有文件</source>
        <translation>cannot replace the existing file</translation>
    </message>
    <message>
        <source>没有写入权限</source>
        <translation>no permission to write</translation>
    </message>
    <message>
        <source>写入失败</source>
        <translation>writing failed</translation>
    </message>
    <message>
        <source>无法写入文件 %1（%2）</source>
        <translation>Cannot write the file %1 (%2)</translation>
    </message>
    <message>
        <source>无法创建临时目录 %1</source>
        <translation>Cannot create the temporary folder %1</translation>
    </message>
    <message>
        <source>临时目录不可用 %1</source>
        <translation>The temporary folder %1 cannot be used</translation>
    </message>
    <message>
        <source>临时目录属于其他用户 %1</source>
        <translation>The temporary folder %1 belongs to another user</translation>
    </message>
    <message>
        <source>临时目录权限不安全 %1</source>
        <translation>The temporary folder %1 has unsafe permissions</translation>
    </message>
    <message>
        <source>%1含有空字符（\0），无法使用：%2</source>
        <translation>%1 contains a NUL character (\0) and cannot be used: %2</translation>
    </message>
    <message>
        <source>扫描仪接口已初始化，无法再切换到演示扫描仪 (SANE already initialised)</source>
        <translation>The scanner interface is already set up; cannot switch to the demo scanner</translation>
    </message>
    <message>
        <source>找不到演示扫描仪的配置文件夹 sane-demo (demo scanner folder missing)</source>
        <translation>The demo scanner&apos;s configuration folder sane-demo is missing</translation>
    </message>
    <message>
        <source>不支持的色深 %1 位 (unsupported bit depth)</source>
        <translation>Unsupported bit depth %1</translation>
    </message>
    <message>
        <source>扫描图像尺寸无效 %1 × %2 (invalid image size)</source>
        <translation>Invalid scan size %1 × %2</translation>
    </message>
    <message>
        <source>扫描数据行长度无效 (bytes per line too small)</source>
        <translation>Invalid scan line length (bytes per line too small)</translation>
    </message>
    <message>
        <source>扫描帧尺寸不一致 (frames of different size)</source>
        <translation>The scan frames differ in size</translation>
    </message>
    <message>
        <source>扫描仪没有传来图像数据 (no image data)</source>
        <translation>The scanner sent no image data</translation>
    </message>
    <message>
        <source>不支持的扫描数据格式 (unsupported frame format)</source>
        <translation>Unsupported scan frame format</translation>
    </message>
    <message>
        <source>扫描仪没有选项 %1 (no such option)</source>
        <translation>The scanner has no option %1</translation>
    </message>
    <message>
        <source>选项 %1 当前不可用 (option inactive)</source>
        <translation>Option %1 is not available now</translation>
    </message>
    <message>
        <source>读取选项 %1 失败 (%2)</source>
        <translation>Could not read option %1 (%2)</translation>
    </message>
    <message>
        <source>选项 %1 当前不可设置 (option not settable)</source>
        <translation>Option %1 cannot be set now</translation>
    </message>
    <message>
        <source>扫描仪不支持 %1 = %2 (value not offered)</source>
        <translation>The scanner does not offer %1 = %2</translation>
    </message>
    <message>
        <source>设置选项 %1 失败 (%2)</source>
        <translation>Could not set option %1 (%2)</translation>
    </message>
    <message>
        <source>无法列出扫描仪：%1</source>
        <translation>Cannot list the scanners: %1</translation>
    </message>
    <message>
        <source>扫描仪编号 %1 无效，请先刷新设备列表 (no such source)</source>
        <translation>Scanner number %1 is invalid; refresh the device list first</translation>
    </message>
    <message>
        <source>找不到扫描仪“%1”，设备可能已断开 (device not found: %2)</source>
        <translation>Scanner &quot;%1&quot; not found; it may be disconnected (%2)</translation>
    </message>
    <message>
        <source>没有选择扫描仪，请先刷新并选择设备 (no scanner selected)</source>
        <translation>No scanner selected; refresh and choose a device first</translation>
    </message>
    <message>
        <source>无法初始化扫描仪接口 (sane_init: %1)</source>
        <translation>Cannot set up the scanner interface (sane_init: %1)</translation>
    </message>
    <message>
        <source>扫描仪正忙，请稍后再试 (device busy)</source>
        <translation>The scanner is busy; try again later</translation>
    </message>
    <message>
        <source>扫描仪卡纸，请取出卡住的纸张后重试 (paper jam)</source>
        <translation>Paper jam: remove the stuck paper and try again</translation>
    </message>
    <message>
        <source>扫描仪盖板已打开，请合上后重试 (cover open)</source>
        <translation>The scanner cover is open; close it and try again</translation>
    </message>
    <message>
        <source>扫描仪通信错误，请检查连接 (I/O error)</source>
        <translation>Scanner communication error; check the connection</translation>
    </message>
    <message>
        <source>内存不足，无法完成扫描 (out of memory)</source>
        <translation>Not enough memory to finish the scan</translation>
    </message>
    <message>
        <source>没有使用扫描仪的权限 (access denied)</source>
        <translation>No permission to use the scanner</translation>
    </message>
    <message>
        <source>扫描仪不接受当前的扫描设置 (invalid argument)</source>
        <translation>The scanner does not accept the current settings</translation>
    </message>
    <message>
        <source>扫描仪不支持此操作 (unsupported)</source>
        <translation>The scanner does not support this</translation>
    </message>
    <message>
        <source>扫描已被取消 (cancelled)</source>
        <translation>The scan was cancelled</translation>
    </message>
    <message>
        <source>扫描失败 (%1)</source>
        <translation>Scan failed (%1)</translation>
    </message>
    <message>
        <source>扫描仪没有响应，设备可能已断开，请检查连接后重新扫描 (device not responding)</source>
        <translation>The scanner does not respond and may be disconnected; check the connection and scan again</translation>
    </message>
    <message>
        <source>扫描已取消</source>
        <translation>Scan cancelled</translation>
    </message>
    <message>
        <source>扫描仪中没有文档，请放入文档后重试 (no documents)</source>
        <translation>There is no document in the scanner; insert one and try again</translation>
    </message>
    <message>
        <source>此扫描仪不能逐张输稿</source>
        <translation>This scanner cannot feed sheet by sheet</translation>
    </message>
    <message>
        <source>没有访问权限</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>操作不被允许</source>
        <translation>operation not permitted</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>超出磁盘配额</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>磁盘为只读</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>文件或文件夹不存在</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>路径中有一项不是文件夹</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>文件已存在</source>
        <translation>the file exists</translation>
    </message>
    <message>
        <source>文件名过长</source>
        <translation>the file name is too long</translation>
    </message>
    <message>
        <source>链接层数过多</source>
        <translation>too many levels of links</translation>
    </message>
    <message>
        <source>磁盘读写错误</source>
        <translation>disk input/output error</translation>
    </message>
    <message>
        <source>文件过大</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>打开的文件过多</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>文件正被占用</source>
        <translation>the file is in use</translation>
    </message>
    <message>
        <source>程序文件正被占用</source>
        <translation>the program file is in use</translation>
    </message>
    <message>
        <source>不是可运行的程序</source>
        <translation>not a program that can run</translation>
    </message>
    <message>
        <source>不能跨磁盘移动</source>
        <translation>cannot move across disks</translation>
    </message>
    <message>
        <source>不是普通文件或参数无效</source>
        <translation>not a regular file, or an invalid argument</translation>
    </message>
    <message>
        <source>资源暂时不可用</source>
        <translation>resource temporarily unavailable</translation>
    </message>
    <message>
        <source>原因不明</source>
        <translation>unknown reason</translation>
    </message>
    <message>
        <source>系统错误 %1</source>
        <translation>system error %1</translation>
    </message>
    <message>
        <source>请将扫描仪玻璃板及背板清洁干净后点击确定</source>
        <translation>Clean the scanner glass and the backing plate, then press OK</translation>
    </message>
    <message>
        <source>此扫描仪未获取背景数据,如果需要获取数据,请取出扫描仪内的文件并清洁好扫描仪,然后点击 确定</source>
        <translation>No background data has been captured for this scanner. To capture it, take the documents out of the scanner, clean it and press OK</translation>
    </message>
    <message>
        <source>错误：0x001<byte value="xd"/>
获取背景错误,请重新获取</source>
        <translation>Error 0x001<byte value="xd"/>
The background capture failed; please capture it again</translation>
    </message>
    <message>
        <source>错误：0x002<byte value="xd"/>
背景数据载入失败,请重新获取</source>
        <translation>Error 0x002<byte value="xd"/>
The background data could not be loaded; please capture it again</translation>
    </message>
    <message>
        <source>错误：0x003<byte value="xd"/>
获取背景错误</source>
        <translation>Error 0x003<byte value="xd"/>
The background capture failed</translation>
    </message>
    <message>
        <source>背景数据保存失败：</source>
        <translation>Could not save the background data: </translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>获取驱动信息错误,请检查是否被杀毒软件拦截</source>
        <translation>Could not read the driver information; check whether security software blocked it</translation>
    </message>
    <message>
        <source>发现打印机：</source>
        <translation>Printers found: </translation>
    </message>
    <message>
        <source>发现扫描仪：</source>
        <translation>Scanners found: </translation>
    </message>
    <message>
        <source>未知设备(疑似驱动未安装)：</source>
        <translation>Unknown devices (driver probably missing): </translation>
    </message>
    <message>
        <source>发现一体机：</source>
        <translation>Multifunction devices found: </translation>
    </message>
    <message>
        <source>疑似未安装驱动的一体机扫描设备：</source>
        <translation>Multifunction scanners probably without a driver: </translation>
    </message>
    <message>
        <source>没有找到需要合成的图片,如果扫描时选择PDF模式会导致</source>
        <translation>No pictures were found to combine; choosing the PDF format while scanning causes this</translation>
    </message>
    <message>
        <source>准备好复印第二面后请点击【确定】</source>
        <translation>When the second side is ready to copy, press OK</translation>
    </message>
    <message>
        <source>扫描第二面失败</source>
        <translation>Scanning the second side failed</translation>
    </message>
    <message>
        <source>是否继续扫描</source>
        <translation>Scan another?</translation>
    </message>
    <message>
        <source>正在画入图片</source>
        <translation>Drawing the picture</translation>
    </message>
    <message>
        <source>扫描失败：设备忙，请等待当前扫描结束</source>
        <translation>Scan failed: the device is busy; wait for the current scan to end</translation>
    </message>
    <message>
        <source>系统检测到图片分辨率偏小，如果图片过小无法正常浏览请设置扫描分辨率，建议设置 300 。点击【取消】后续将不再提示</source>
        <translation>The picture&apos;s resolution is low. If pictures are too small to view, set the scan resolution; 300 is recommended. Press Cancel to stop this reminder</translation>
    </message>
    <message>
        <source>扫描失败：</source>
        <translation>Scan failed: </translation>
    </message>
    <message>
        <source>背景图片无法使用：</source>
        <translation>The background picture cannot be used: </translation>
    </message>
    <message>
        <source>设置文件 %1 是指向不存在的 %2 的链接，设置未保存</source>
        <translation>The settings file %1 is a link to %2, which does not exist; the settings were not saved</translation>
    </message>
    <message>
        <source>无法写入文件 %1（“%2”的值含有换行或空字符）</source>
        <translation>Cannot write the file %1 (the value of &quot;%2&quot; contains a line break or NUL)</translation>
    </message>
    <message>
        <source>应答不完整</source>
        <translation>incomplete reply</translation>
    </message>
    <message>
        <source>传送超时</source>
        <translation>the transfer timed out</translation>
    </message>
    <message>
        <source>应答头过长</source>
        <translation>reply header too long</translation>
    </message>
    <message>
        <source>应答长度不符</source>
        <translation>reply length mismatch</translation>
    </message>
    <message>
        <source>应答不是图片</source>
        <translation>the reply is not a picture</translation>
    </message>
    <message>
        <source>应答长度无效</source>
        <translation>invalid reply length</translation>
    </message>
    <message>
        <source>图片超过允许的大小</source>
        <translation>the picture is larger than allowed</translation>
    </message>
    <message>
        <source>共享扫描仪溢出,错误代码：0x010%1  %2</source>
        <translation>Too many shared scanners, error code: 0x010%1  %2</translation>
    </message>
    <message>
        <source>等待响应</source>
        <translation>Waiting for reply</translation>
    </message>
    <message>
        <source>网络扫描仪未响应,错误代码：0x010</source>
        <translation>The network scanner does not respond, error code: 0x010</translation>
    </message>
    <message>
        <source>扫描出错 错误代码：-1</source>
        <translation>Scan error, error code: -1</translation>
    </message>
    <message>
        <source>扫描仪繁忙,扫描出错 错误代码：3</source>
        <translation>The scanner is busy, scan error, error code: 3</translation>
    </message>
    <message>
        <source>等待传送</source>
        <translation>Waiting for transfer</translation>
    </message>
    <message>
        <source>传送图片获取超时</source>
        <translation>The picture transfer timed out</translation>
    </message>
    <message>
        <source>图片传送失败</source>
        <translation>The picture transfer failed</translation>
    </message>
    <message>
        <source>接收的图片无法使用：</source>
        <translation>The received picture cannot be used: </translation>
    </message>
    <message>
        <source>添加图片 (支持拖放)</source>
        <translation>Add pictures (drag and drop)</translation>
    </message>
    <message>
        <source>插入位置</source>
        <translation>Insert at</translation>
    </message>
    <message>
        <source>选择图片</source>
        <translation>Choose...</translation>
    </message>
    <message>
        <source>移除图片</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>上移图片</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>下移图片</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>加入图片</source>
        <translation>Add to PDF</translation>
    </message>
    <message>
        <source>图片文件 (*.jpg *.png *.bmp)</source>
        <translation>Pictures (*.jpg *.png *.bmp)</translation>
    </message>
    <message>
        <source>上</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>下</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>左</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>右</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>左上</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>上中</source>
        <translation>Top middle</translation>
    </message>
    <message>
        <source>右上</source>
        <translation>Top right</translation>
    </message>
    <message>
        <source>左中</source>
        <translation>Middle left</translation>
    </message>
    <message>
        <source>右中</source>
        <translation>Middle right</translation>
    </message>
    <message>
        <source>左下</source>
        <translation>Bottom left</translation>
    </message>
    <message>
        <source>下中</source>
        <translation>Bottom middle</translation>
    </message>
    <message>
        <source>右下</source>
        <translation>Bottom right</translation>
    </message>
    <message>
        <source>图片裁减</source>
        <translation>Crop picture</translation>
    </message>
    <message>
        <source>请输入自定义名称</source>
        <translation>Enter a custom name</translation>
    </message>
    <message>
        <source>请输入自定义名称,请勿出现* ? \ / | : &quot; &lt; &gt;等符号</source>
        <translation>Enter a custom name without * ? \ / | : &quot; &lt; &gt;</translation>
    </message>
    <message>
        <source>自定义名称：</source>
        <translation>Custom name:</translation>
    </message>
    <message>
        <source>每日自动重置</source>
        <translation>Reset daily</translation>
    </message>
    <message>
        <source>不自动重置</source>
        <translation>Never reset</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>自动命名</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>如需终止扫描,请先操作扫描仪按键后在点击停止！<byte value="xd"/>
<byte value="xd"/>
请扫描完后再操作，否则会出错！</source>
        <translation>To end the scan, press the scanner&apos;s button first, then Stop.<byte value="xd"/>
<byte value="xd"/>
Wait until the scan is complete, or errors will follow.</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>合成PDF</source>
        <translation>Make PDF</translation>
    </message>
    <message>
        <source>正在进行自动输稿扫描</source>
        <translation>Feeder scanning</translation>
    </message>
    <message>
        <source>扫描次数：</source>
        <translation>Scans:</translation>
    </message>
    <message>
        <source>注：设置 0 为自动停止,需扫描仪支持</source>
        <translation>Note: 0 stops when the feeder is empty (if the scanner supports it)</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>终止</source>
        <translation>End</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>IP网段选择</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>请选择网络：</source>
        <translation>Choose a network:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>页面缩略图</source>
        <translation>Page thumbnails</translation>
    </message>
    <message>
        <source>左图</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>中图</source>
        <translation>Selected page</translation>
    </message>
    <message>
        <source>右图</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>缩略图滚动条</source>
        <translation>Thumbnail scroll bar</translation>
    </message>
    <message>
        <source>左移</source>
        <translation>Move left</translation>
    </message>
    <message>
        <source>右移</source>
        <translation>Move right</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>生成</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>PDF文件 (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>没有可打印的图片</source>
        <translation>There is no picture to print</translation>
    </message>
    <message>
        <source>没有找到默认打印机，请先安装打印机并设为默认打印机</source>
        <translation>No default printer; install a printer and make it the default first</translation>
    </message>
    <message>
        <source>打印失败：无法开始打印任务</source>
        <translation>Printing failed: the print job could not start</translation>
    </message>
    <message>
        <source>打印失败：打印任务未能完成</source>
        <translation>Printing failed: the print job did not finish</translation>
    </message>
    <message>
        <source>扫描设置</source>
        <translation>Scan settings</translation>
    </message>
    <message>
        <source>扫描</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>设置共享名：</source>
        <translation>Share name:</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Software update</translation>
    </message>
    <message>
        <source> 发现新版本,是否更新?</source>
        <translation> A new version is available. Update?</translation>
    </message>
    <message>
        <source>前往下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>暂不更新</source>
        <translation>Not now</translation>
    </message>
    <message>
        <source>内容过大</source>
        <translation>the content is too large</translation>
    </message>
    <message>
        <source>重定向次数过多</source>
        <translation>too many redirects</translation>
    </message>
    <message>
        <source>重定向地址无效</source>
        <translation>invalid redirect address</translation>
    </message>
    <message>
        <source>拒绝从 https 重定向到 http</source>
        <translation>refused a redirect from https to http</translation>
    </message>
    <message>
        <source>未配置的网址</source>
        <translation>no address configured</translation>
    </message>
    <message>
        <source>更新信息过大</source>
        <translation>The update information is too large</translation>
    </message>
    <message>
        <source>更新信息编码错误</source>
        <translation>The update information is badly encoded</translation>
    </message>
    <message>
        <source>更新信息校验失败</source>
        <translation>The update information failed its check</translation>
    </message>
    <message>
        <source>未在图片中找到文档、卡片或照片，图片保持不变</source>
        <translation>No document, card or photo was found in the picture; it was left unchanged</translation>
    </message>
    <message>
        <source>自动裁切</source>
        <translation>Auto crop</translation>
    </message>
    <message>
        <source>导入图片</source>
        <translation>Import pictures</translation>
    </message>
    <message>
        <source>图片或PDF文件 (*.jpg *.jpeg *.png *.bmp *.tif *.tiff *.pdf)</source>
        <translation>Pictures or PDF files (*.jpg *.jpeg *.png *.bmp *.tif *.tiff *.pdf)</translation>
    </message>
    <message>
        <source>正在导入图片...</source>
        <translation>Importing pictures...</translation>
    </message>
    <message>
        <source>正在导入第 %1 页，共 %2 页</source>
        <translation>Importing page %1 of %2</translation>
    </message>
    <message>
        <source>扫描后自动裁切</source>
        <translation>Auto-crop after scan</translation>
    </message>
    <message>
        <source>PDF文字识别</source>
        <translation>Searchable PDF</translation>
    </message>
    <message>
        <source>识别文字</source>
        <translation>Recognised text</translation>
    </message>
    <message>
        <source>设置无法保存：%1</source>
        <translation>The settings could not be saved: %1</translation>
    </message>
    <message>
        <source>没有可识别的图片，请先扫描或打开图片</source>
        <translation>There is no picture to read; scan or open a picture first</translation>
    </message>
    <message>
        <source> 正在为 %1 扫描</source>
        <translation> Scanning for %1</translation>
    </message>
    <message>
        <source>共享密码无法保存，共享扫描仪未开启</source>
        <translation>The share password could not be saved; scanner sharing was not turned on</translation>
    </message>
    <message>
        <source>共享密码无法保存</source>
        <translation>The share password could not be saved</translation>
    </message>
    <message>
        <source>请输入共享密码</source>
        <translation>Enter the share password</translation>
    </message>
    <message>
        <source>共享密码不正确：%1</source>
        <translation>Wrong share password: %1</translation>
    </message>
    <message>
        <source>TIFF文件已损坏，无法导入：%1</source>
        <translation>The TIFF file is damaged and cannot be imported: %1</translation>
    </message>
    <message>
        <source>TIFF文件中没有图片：%1</source>
        <translation>The TIFF file holds no pictures: %1</translation>
    </message>
    <message>
        <source>%1 第 %2 帧：%3</source>
        <translation>%1 frame %2: %3</translation>
    </message>
    <message>
        <source>内存不足，无法导入 %1 第 %2 帧</source>
        <translation>Not enough memory to import %1 frame %2</translation>
    </message>
    <message>
        <source>%1 第 %2 帧已损坏，无法导入</source>
        <translation>%1 frame %2 is damaged and cannot be imported</translation>
    </message>
    <message>
        <source>PDF文件已损坏或无法读取：%1</source>
        <translation>The PDF file is damaged or cannot be read: %1</translation>
    </message>
    <message>
        <source>PDF文件有密码保护，无法导入：%1</source>
        <translation>The PDF file is password-protected and cannot be imported: %1</translation>
    </message>
    <message>
        <source>PDF文件中没有页面：%1</source>
        <translation>The PDF file has no pages: %1</translation>
    </message>
    <message>
        <source>%1 第 %2 页太大，无法导入</source>
        <translation>%1 page %2 is too large to import</translation>
    </message>
    <message>
        <source>%1 第 %2 页已损坏，无法导入</source>
        <translation>%1 page %2 is damaged and cannot be imported</translation>
    </message>
    <message>
        <source>%1 是文件夹，请选择图片或PDF文件</source>
        <translation>%1 is a folder; choose pictures or PDF files</translation>
    </message>
    <message>
        <source>%1 不完整（文件被截断），无法导入</source>
        <translation>%1 is incomplete (the file is cut short) and cannot be imported</translation>
    </message>
    <message>
        <source>无法导入 %1：%2</source>
        <translation>Cannot import %1: %2</translation>
    </message>
    <message>
        <source>PDF文字层生成失败 (%1)</source>
        <translation>Could not create the PDF text layer (%1)</translation>
    </message>
    <message>
        <source>PDF文件写入失败（%1）</source>
        <translation>Could not write the PDF file (%1)</translation>
    </message>
    <message>
        <source>PDF文件生成失败 (%1)（%2）</source>
        <translation>Could not create the PDF file (%1) (%2)</translation>
    </message>
    <message>
        <source>文字识别：</source>
        <translation>Text recognition: </translation>
    </message>
    <message>
        <source>eSCL 扫描（%1）</source>
        <translation>eSCL scan (%1)</translation>
    </message>
    <message>
        <source>%1 正在通过 eSCL 扫描</source>
        <translation>%1 is scanning through eSCL</translation>
    </message>
    <message>
        <source>%1 通过 eSCL 扫描了 %2 页</source>
        <translation>%1 scanned %2 pages through eSCL</translation>
    </message>
    <message>
        <source>没有可裁切的图片</source>
        <translation>There is no picture to crop</translation>
    </message>
    <message>
        <source>内存不足，无法裁切图片</source>
        <translation>Not enough memory to crop the picture</translation>
    </message>
    <message>
        <source>文字识别已取消</source>
        <translation>Text recognition was cancelled</translation>
    </message>
    <message>
        <source>文字识别引擎无法启动（语言：%1）</source>
        <translation>The text recognition engine could not start (languages: %1)</translation>
    </message>
    <message>
        <source>页面过大（%1 × %2 像素），无法识别文字</source>
        <translation>The page is too large (%1 × %2 pixels) to read its text</translation>
    </message>
    <message>
        <source>文字识别失败</source>
        <translation>Text recognition failed</translation>
    </message>
    <message>
        <source>缺少文字识别的语言数据，请安装软件包：%1</source>
        <translation>Language data for text recognition is missing; install the package: %1</translation>
    </message>
    <message>
        <source>距左边缘 %1 毫米</source>
        <translation>%1 mm from the left edge</translation>
    </message>
    <message>
        <source>扫描玻璃可能有污渍，位置：%1</source>
        <translation>The scanner glass may be dirty at: %1</translation>
    </message>
    <message>
        <source>%1（需要共享密码）</source>
        <translation>%1 (share password needed)</translation>
    </message>
    <message>
        <source>该共享主机需要共享密码：请刷新后输入</source>
        <translation>This host needs a share password: refresh, then enter it</translation>
    </message>
    <message>
        <source>正在识别文字……</source>
        <translation>Reading the text...</translation>
    </message>
    <message>
        <source>已取消，PDF文件没有生成</source>
        <translation>Cancelled; the PDF file was not created</translation>
    </message>
    <message>
        <source>默认打印机已停止，请在打印机设置中恢复后再复印</source>
        <translation>The default printer is stopped; resume it in the printer settings, then copy again</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>保存为TXT</source>
        <translation>Save as TXT</translation>
    </message>
    <message>
        <source>识别结果</source>
        <translation>Recognition result</translation>
    </message>
    <message>
        <source>识别状态</source>
        <translation>Recognition status</translation>
    </message>
    <message>
        <source>页面上没有识别到文字</source>
        <translation>No text was found on the page</translation>
    </message>
    <message>
        <source>识别完成</source>
        <translation>Recognition complete</translation>
    </message>
    <message>
        <source>文本文件 (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>文本文件保存失败：%1</source>
        <translation>Could not save the text file: %1</translation>
    </message>
    <message>
        <source>允许其他设备通过 eSCL 扫描</source>
        <translation>Other devices may scan (eSCL)</translation>
    </message>
    <message>
        <source>共享密码：</source>
        <translation>Share password:</translation>
    </message>
    <message>
        <source>生成新密码</source>
        <translation>New password</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>超时</source>
        <translation>timed out</translation>
    </message>
    <message>
        <source>图片文件头与图片数据的尺寸不符</source>
        <translation>The picture header does not match the picture data</translation>
    </message>
    <message>
        <source>已取消，页面没有保存为PDF文件</source>
        <translation>Cancelled; the page was not saved as PDF</translation>
    </message>
    <message>
        <source>PDF文件已保存，但没有文字层：</source>
        <translation>The PDF file was saved, but without a text layer: </translation>
    </message>
</context>
</TS>
